// gravulon baton, run as a user runs it, on baton files laid out by hand.
#include "tests/cli/run_tool.h"
#include "tests/riddle/baton_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// GoogleTest builds a new fixture object for each test, so files written by one test are not
// shared through dir_ with the next.
class BatonCommand : public ::testing::Test {
protected:
    // The refusals are the riddle's own French texts.
    ToolRun run(const std::string& args)
    {
        // Running inside dir_ lets the tests name files bare: "baton scores" finds what was
        // written to dir_.file("scores").
        return run_tool(dir_.path().string(), args, "", french);
    }
    TempDirectory dir_;
};

TEST_F(BatonCommand, PrintsTheNicknameAndEveryRecordInUtf8)
{
    // The third number is not printed: here 5 is skipped and 21 is the day, giving 2012-12-21.
    const BatonTime award = {2012, 12, 5, 21, 23, 9, 58, 7};
    const BatonTime other = {2013, 1, 2, 3, 4, 5, 6, 999};
    // Text goes in as single bytes: E9 must come out as C3 A9, and 99 as E2 84 A2. The escape byte
    // 1B must be printed as the four characters \x1B, so a nickname cannot drive the terminal.
    write_file(dir_.file("scores"),
               PlainBaton()
                   .head("Ren\xE9\x1B[2J")
                   .record("KR404 Gravulon", "Quel est le nom original de cette musique ?",
                           "Rotwang", "Brave Ducks", award)
                   .record("Autre \xE9nigme\x99", "Q", "", "r\xE9ponse", other)
                   .u8(0)
                   .enciphered());
    const ToolRun r = run("baton scores");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "nickname: Ren\xC3\xA9\\x1B[2J\n"
              "records: 2\n"
              "record 1\n"
              "  product: KR404 Gravulon\n"
              "  question: Quel est le nom original de cette musique ?\n"
              "  author: Rotwang\n"
              "  answer: Brave Ducks\n"
              "  when: 2012-12-21 23:09:58.007\n"
              "record 2\n"
              "  product: Autre \xC3\xA9nigme\xE2\x84\xA2\n"
              "  question: Q\n"
              "  author: \n"
              "  answer: r\xC3\xA9ponse\n"
              "  when: 2013-01-03 04:05:06.999\n");
}

TEST_F(BatonCommand, RefusedFilesGetTheProgramsTextAndExitOne)
{
    // Years on either side of 2012 get different texts. The last case announces 1000 bytes but
    // holds five. The literals are split before "e" because a hex escape would otherwise take it
    // as another digit.
    struct Case {
        Bytes bytes;
        const char* text;
    } const cases[] = {
        {PlainBaton().head("x", 2016).u8(0).enciphered(),
         "La version de ce programme ne supporte que les fichier de l'ann\xC3\xA9"
         "e 2012\n"},
        {PlainBaton().head("x", 1999).u8(0).enciphered(),
         "Vous avez tentez de hacker le fichier malheuresement c'est rat\xC3\xA9"
         "e...\n"},
        {Bytes{'n', 'o', 'p', 'e'},
         "Ce fichier n'est pas un fichier de b\xC3\xA2tons ZED KR404...\n"},
        {PlainBaton().raw("KR404").u16(2012).u32(1000).raw("short").enciphered(),
         "Ce fichier n'est pas un fichier de b\xC3\xA2tons ZED KR404...\n"},
    };
    for (const Case& c : cases) {
        write_file(dir_.file("f"), c.bytes);
        const ToolRun r = run("baton f");
        EXPECT_EQ(r.status, 1) << c.text;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.text);
    }
}

TEST_F(BatonCommand, UsageAndUnreadableFilesExitTwo)
{
    // Here rfind from position 0 tests for a prefix. Status 2 and "gravulon: " set these errors
    // apart from a refused file, which gives 1 and the bare text.
    for (const char* args : {"baton", "baton a b", "baton missing", "baton --bogus"}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err.rfind("gravulon: ", 0), 0u) << args;
    }
    // Calls run_tool directly, since run() would ask for French and the usage line is checked in
    // English.
    const ToolRun help = run_tool(dir_.path().string(), "baton --help");  // in English
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: gravulon baton FILE", 0), 0u);
}

}  // namespace

// The tool speaks one language per locale on standard error: English as the
// source has it, French (the desktop program's own result lines) in a French
// locale, chosen as gettext chooses; the log on standard output is the same
// bytes in every locale.
#include "cli/message_catalogue.h"
#include "cli/translation.h"
#include "shared/status_texts.h"
#include "shared/text_encoding.h"
#include "tests/cli/run_tool.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Language : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            write_text(dir_.file(name), letters(300, name[0]));
        // Each picture is named after its file, a.txt giving a.txt.png. A failed ASSERT ends
        // SetUp, and the test body is then not run.
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            ASSERT_EQ(run(std::string("hide -q ") + name, english).status, 0);
        write_text(dir_.file("notes.txt"), "not a picture\n");
        const std::string png = slurp(dir_.file("a.txt.png"));
        // Half a PNG still opens with the signature of its format, so it must be called damaged,
        // where notes.txt has no such signature and must be called unsupported.
        write_text(dir_.file("cut.png"), png.substr(0, png.size() / 2));
        write_text(dir_.file("blank.txt"), std::string(4000, '\0'));
        ASSERT_EQ(run("hide -q --force --max-width 200 --max-height 200 blank.txt", english).status,
                  0);
    }
    ToolRun run(const std::string& args, const char* locale)
    {
        return run_tool(dir_.path().string(), args, "", locale);
    }
    TempDirectory dir_;
};

TEST_F(Language, EveryLineOfStandardErrorIsInTheLocalesLanguage)
{
    // Each case holds the whole of standard error in both languages, so an extra line fails it
    // too. English changes with the count (1 file, 3 files) while French keeps fichier(s) for
    // both.
    struct Case {
        const char* args;
        const char* english;
        const char* french;
    } const cases[] = {
        {"extract -q a.txt.png", "1 file extracted from a.txt.png\n",
         "1 fichier(s) extraits depuis a.txt.png\n"},
        {"extract -q --join a.txt.png b.txt.png c.txt.png",
         "3 files extracted from a.txt.png+b.txt.png+c.txt.png\n",
         "3 fichier(s) extraits depuis a.txt.png+b.txt.png+c.txt.png\n"},
        {"extract -q notes.txt", "gravulon: notes.txt: This file is not a supported picture file\n",
         "gravulon: notes.txt: Ce fichier n'est pas un fichier image support\xC3\xA9\n"},
        {"extract -q cut.png", "gravulon: cut.png: This picture file is damaged or cut short\n",
         "gravulon: cut.png: Ce fichier image est ab\xC3\xAEm\xC3\xA9 ou tronqu\xC3\xA9\n"},
        // The system's reasons too, whatever the C library's own language.
        {"extract -q missing.png", "gravulon: missing.png: No such file or directory\n",
         "gravulon: missing.png: Aucun fichier ou dossier de ce type\n"},
        {"extract -q 'q*.png'", "gravulon: q*.png: no file matches this name\n",
         "gravulon: q*.png: aucun fichier ne porte ce nom\n"},
        {"extract -q --frob a.txt.png",
         "gravulon: unknown option --frob\nTry 'gravulon extract --help'.\n",
         "gravulon: option inconnue --frob\nEssayez 'gravulon extract --help'.\n"},
    };
    // Each run writes into a folder of its own.
    for (const Case& c : cases) {
        // The folder option goes after the pictures, so it can be appended to any case, and
        // neither language meets the files the other extracted.
        EXPECT_EQ(run(c.args + std::string(" -d en"), english).err, c.english) << c.args;
        EXPECT_EQ(run(c.args + std::string(" -d fr"), french).err, c.french) << c.args;
        // The next case extracts a.txt again. With the earlier copy still there and no
        // --overwrite, the tool would refuse to replace it and standard error would differ.
        std::filesystem::remove_all(dir_.file("en"));
        std::filesystem::remove_all(dir_.file("fr"));
    }
}

TEST_F(Language, TheLogIsTheSameBytesInEveryLocale)
{
    const ToolRun in_english = run("extract -d en a.txt.png b.txt.png", english);
    const ToolRun in_french = run("extract -d fr a.txt.png b.txt.png", french);
    // Two empty logs would be equal as well and prove nothing.
    ASSERT_NE(in_english.out, "");
    // The folder is not in the log: only the pictures' names are.
    EXPECT_EQ(in_english.out, in_french.out);
    // Shows that the locale took effect: had both runs been in English, the logs would match for
    // the wrong reason.
    EXPECT_NE(in_english.err, in_french.err);
}

TEST_F(Language, HelpTextsFollowTheLocaleToo)
{
    // rfind from position 0 can match only at the start, so this is a starts-with test. The French
    // text has a space before the colon.
    EXPECT_EQ(run("extract --help", english).out.rfind("Usage: gravulon extract ", 0), 0u);
    EXPECT_EQ(run("extract --help", french).out.rfind("Usage : gravulon extract ", 0), 0u);
    EXPECT_EQ(run("--help", french).out.rfind("Usage : gravulon COMMANDE ", 0), 0u);
}

TEST_F(Language, IsChosenAsGettextChoosesIt)
{
    // list without a picture is a usage error, and its hint shows which language was chosen. It is
    // searched for, not compared whole, because other text may stand beside it.
    const std::string english_line = "Try 'gravulon list --help'.\n";
    const std::string french_line = "Essayez 'gravulon list --help'.\n";
    // LC_ALL goes before LC_MESSAGES, and LC_MESSAGES before LANG: LANG=C with
    // LC_MESSAGES=fr_FR.UTF-8 gives French, LANG=fr_FR.UTF-8 with LC_ALL=C gives English.
    struct Case {
        const char* variables;
        const std::string& line;
    } const cases[] = {
        {"LANG=fr_FR.UTF-8", french_line},
        {"LANG=C LC_MESSAGES=fr_FR.UTF-8", french_line},
        {"LANG=fr_FR.UTF-8 LC_ALL=C", english_line},
        {"LANG=fr_FR.UTF-8 LANGUAGE=en", english_line},
        {"LANG=C LANGUAGE=fr", english_line},  // LANGUAGE does not move the C locale
        {"LANG=de_DE.UTF-8", english_line},    // no catalogue: the source's English
    };
    for (const Case& c : cases) {
        const ToolRun r = run("list", c.variables);
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.variables << ": " << r.err;
    }
}

TEST(FilledText, PutsTheValuesInOrderOrWhereTheTranslationNumbersThem)
{
    // Every format gets the same two values, a.png and b. Numbers count from 1, so %0$s and %9$s
    // name no value and stay as written, as does %d, which is not a string placeholder.
    struct Case {
        const char* format;
        const char* filled;
    } const cases[] = {
        {"%s: %s", "a.png: b"},
        {"%2$s, then %1$s", "b, then a.png"},
        {"100 %% of %s", "100 % of a.png"},
        {"%s %s %s", "a.png b %s"},  // no third value: left as it is
        {"%d %0$s %9$s", "%d %0$s %9$s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filled(c.format, {"a.png", "b"}), c.filled) << c.format;
}

// The Windows tool reads the compiled catalogue itself.
TEST(MessageCatalogue, FindsMessagesAndPluralFormsInTheBuiltCatalogue)
{
    // GRAVULON_BINARY_DIR must be set in the environment of the test; the catalogue is the one the
    // build made there.
    const std::string mo = slurp(std::string(std::getenv("GRAVULON_BINARY_DIR")) +
                                 "/share/locale/fr/LC_MESSAGES/gravulon.mo");
    const auto* bytes = reinterpret_cast<const uint8_t*>(mo.data());
    MessageCatalogue catalogue;
    ASSERT_TRUE(catalogue.read(bytes, mo.size()));
    EXPECT_STREQ(catalogue.find("No files found (or they are enciphered)"),
                 "Aucuns fichiers trouv\xC3\xA9 =( ou alors ils sont crypt\xC3\xA9s");
    // The last argument is the index of a plural form, not a count of files. French has two forms,
    // 0 and 1, so form 7 below finds nothing even though the message exists.
    EXPECT_STREQ(catalogue.find("%s file extracted from %s", 1),
                 "%s fichier(s) extraits depuis %s");
    EXPECT_EQ(catalogue.find("not a message of the tool"), nullptr);
    EXPECT_EQ(catalogue.find("%s file extracted from %s", 7), nullptr);

    // In French the result lines are the desktop program's texts, held once
    // in the shared table.
    using namespace status_texts;
    // The shared table holds only the words between the two values, so the placeholders are put
    // round them to get the catalogue's text.
    const std::string extracted = std::string("%s") + extracted_from + "%s";
    const std::pair<const char*, std::string> program_texts[] = {
        {"This file is not a supported picture file", not_a_picture},
        {"Failed: this file has no colours", no_colours},
        {"Failed: no files found", none_with_password},
        {"No files found (or they are enciphered)", none_without_password},
    };
    // Here english and french are the message and its translation, hiding the locales of the same
    // names. The shared texts are in code page 1252 and the catalogue in UTF-8, so they are
    // converted before comparing.
    for (const auto& [english, french] : program_texts)
        EXPECT_STREQ(catalogue.find(english), cp1252_to_utf8(french).c_str()) << english;
    for (unsigned form : {0u, 1u})
        EXPECT_STREQ(catalogue.find("%s file extracted from %s", form),
                     cp1252_to_utf8(extracted).c_str());

    // A catalogue cut short, or one whose tables point outside it, is refused.
    EXPECT_FALSE(catalogue.read(bytes, 20));
    // A .mo header takes 28 bytes, so the 20 bytes above end inside it. Half the file keeps the
    // header whole, and the refusal has to come from what the header points to.
    EXPECT_FALSE(catalogue.read(bytes, mo.size() / 2));
    // The same object found this message before: a refused read must not leave the earlier
    // catalogue answering.
    EXPECT_EQ(catalogue.find("No files found (or they are enciphered)"), nullptr);
}

}  // namespace

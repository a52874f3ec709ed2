/*
 * Runs the built command line tool in a temporary folder and checks what a user would see: exit
 * status, standard output, standard error and the files left on disk. Tests write input with
 * write_file, mostly bytes from random_text, hide it in pictures with one run and get it back with
 * another, then compare the result byte for byte. Runs of one test share its folder, so a later
 * step relies on the pictures an earlier one left there. Status 0 stands for success, 1 for a run
 * that could not do all it was asked, and 2 for bad usage or an input that cannot be read.
 */
#include "encoder/hide_driver.h"
#include "engine/extract_rects.h"
#include "engine/key_stream.h"
#include "tests/cli/run_tool.h"
#include "tests/encoder/bmp_files.h"
#include "tests/engine/log_capture.h"
#include "tests/support/temp_directory.h"

#include "platform/soil/picture_decoder.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The folder of the path must exist already, since opening a stream creates no folder. A file
// already there is emptied first.
void write_file(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed
    // and the file closed before the tool is started on it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The standard fixes the output sequence of mt19937, so a seed gives the same bytes on every
// machine, and the part counts and sizes the tests expect stay put.
std::string random_text(size_t size, uint32_t seed)
{
    std::mt19937 engine(seed);
    std::string s(size, ' ');
    // The remainder is 0 to 254, so each byte is 1 to 255 and never zero. Tests that need a run of
    // zeros to split a file add it by hand and know it is the only one.
    for (char& c : s)
        c = static_cast<char>(1 + engine() % 255);
    return s;
}

// GoogleTest builds a new fixture object for each test, so each starts with a folder of its own
// and no test sees another's pictures.
class Tool : public ::testing::Test {
protected:
    std::string here() const { return dir_.path().string(); }
    std::string at(const std::string& name) const { return dir_.file(name); }
    ToolRun run(const std::string& args, const std::string& input = "")
    {
        // The locale is left to run_tool's default, under which the tests expect English messages;
        // those that compare French texts use run_in_french or pass the locale themselves.
        return run_tool(here(), args, input);
    }
    // For what checks the result lines as the desktop program words them.
    ToolRun run_in_french(const std::string& args, const std::string& input = "")
    {
        return run_tool(here(), args, input, french);
    }
    TempDirectory dir_;
};

TEST_F(Tool, HideThenExtractGivesTheFileBackWithTheLogOnStandardOutput)
{
    const std::string data = random_text(15000, 1);
    write_file(at("data.bin"), data);
    // A 64 x 32 picture has 64 * 32 * 3 = 6144 colour bytes. Two have 12288, too few for 15000
    // random bytes, which hardly compress, so three pictures are needed.
    const ToolRun hide = run("hide --output-dir pics --max-width 64 --max-height 32 data.bin");
    ASSERT_EQ(hide.status, 0) << hide.err;
    EXPECT_EQ(names_in(at("pics")),
              (std::vector<std::string>{"data.bin0.png", "data.bin1.png", "data.bin2.png"}));
    EXPECT_EQ(hide.err, "3 pictures written\n");

    // Standard output is exactly the hiding engine's log for the same call.
    {
        TempDirectory elsewhere;
        // The output folder is made by hand here, because the engine is called directly and not
        // through the tool's --output-dir.
        fs::create_directory(elsewhere.file("pics"));
        LogCapture capture;
        // The sizes, the bytes and the stored check must match the command above, or the two logs
        // would differ for reasons that have nothing to do with the tool.
        hide_file(elsewhere.file("pics/data.bin").c_str(), "data.bin",
                  reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()),
                  64, 32, 0, 1024, nullptr, bmp_writer(), HideCheck::stored);
        std::string log = capture.text();
        const std::string folder = elsewhere.file("");
        // The engine was given a full path, the tool a relative one. Cutting out each occurrence
        // of the temporary folder turns the logged paths into the pics/... form the tool prints.
        // The search restarts from the front after each cut and ends when no occurrence is left.
        for (size_t at = log.find(folder); at != std::string::npos; at = log.find(folder))
            log.erase(at, folder.size());
        EXPECT_EQ(hide.out, log);
    }

    const ToolRun extract = run_in_french(
        "extract --join --output-dir out pics/data.bin0.png "
        "pics/data.bin1.png pics/data.bin2.png");
    EXPECT_EQ(extract.status, 0) << extract.err;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary strings on a failure.
    EXPECT_TRUE(slurp(at("out/data.bin")) == data) << "out/data.bin";
    EXPECT_EQ(extract.err,
              "1 fichier(s) extraits depuis data.bin0.png+data.bin1.png+data.bin2.png\n");
    // rfind with position 0 can only match at the very start, so this asks that the log begin with
    // the line, not merely contain it.
    EXPECT_EQ(extract.out.rfind("Found magic at 0x0 (0;0)\n", 0), 0u) << extract.out;
    EXPECT_NE(extract.out.find("data.bin extracted with success...\n"), std::string::npos);
}

// A picture of more than 1 MiB holds its data in several IDAT chunks, which
// the decoder joins in the file's own bytes: the file comes back whole from
// a picture read from disk on each thread count, and from standard input.
TEST_F(Tool, APictureWhoseDataSpansSeveralChunksGivesItsFileBack)
{
    // These bytes fit one picture, as 1000 * 1000 * 3 gives 3000000 colour bytes. Being random
    // they hardly compress, which keeps the PNG well above 1 MiB.
    const std::string data = random_text(2500000, 11);
    write_file(at("big.bin"), data);
    ASSERT_EQ(run("hide -q --max-width 1000 --max-height 1000 big.bin").status, 0);
    for (const char* jobs : {"1", "2"}) {
        // Each thread count gets its own folder, so the second run neither meets the first one's
        // file nor passes on the strength of it.
        const std::string out = std::string("out") + jobs;
        const ToolRun extract =
            run("extract -q -j " + std::string(jobs) + " -d " + out + " big.bin.png");
        EXPECT_EQ(extract.status, 0) << extract.err;
        EXPECT_TRUE(slurp(at(out + "/big.bin")) == data) << out;
    }
    const ToolRun piped = run("extract -q -d piped -", slurp(at("big.bin.png")));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(slurp(at("piped/big.bin")) == data);
}

TEST_F(Tool, EachPictureIsExtractedOnItsOwnWithEach)
{
    write_file(at("data.bin"), random_text(15000, 2));
    // Pictures without a check block: part 0 alone writes its own part;
    // parts 1 and 2 are only skipped, and the parts before them are named as
    // missing.
    ASSERT_EQ(run("hide --no-check --max-width 64 --max-height 32 data.bin").status, 0);
    const ToolRun extract =
        run_in_french("extract --each --output-dir out data.bin0.png data.bin1.png data.bin2.png");
    // The first picture did give a file, yet one picture that fails is enough to make the whole
    // run exit with 1.
    EXPECT_EQ(extract.status, 1);
    // The reports follow the order of the command line. A lone part can name only the parts below
    // its own number: picture 1 reports part 0 and picture 2 reports parts 0 and 1, while nothing
    // is said of parts that come after.
    EXPECT_EQ(extract.err,
              "1 fichier(s) extraits depuis data.bin0.png\n"
              "Aucuns fichiers trouv\xC3\xA9 =( ou alors ils sont crypt\xC3\xA9s\n"
              "gravulon: data.bin : partie 0 manquante, rien n'en a \xC3\xA9t\xC3\xA9 \xC3\xA9"
              "crit\n"
              "Aucuns fichiers trouv\xC3\xA9 =( ou alors ils sont crypt\xC3\xA9s\n"
              "gravulon: data.bin : parties 0, 1 manquantes, rien n'en a \xC3\xA9t\xC3\xA9 \xC3\xA9"
              "crit\n");
    EXPECT_NE(extract.out.find("Skip data.bin part 1\n"), std::string::npos);
}

// The pictures of one command are one set: a split file comes back whole
// from its pictures in any order; with one missing nothing is written under
// its name, the part is named, and the picture named like it is pointed at.
TEST_F(Tool, ASplitFileComesBackWholeFromItsPicturesInAnyOrderOrNotAtAll)
{
    const std::string data = random_text(38000, 7);
    write_file(at("data.bin"), data);
    ASSERT_EQ(run("hide -q --max-width 64 --max-height 32 -d pics data.bin").status, 0);
    ASSERT_EQ(names_in(at("pics")).size(), 7u);
    std::string backwards, without_3, all_named;
    // Counting down gives the pictures in reverse part order, and the same loop builds the list
    // that lacks part 3.
    for (int part = 6; part >= 0; --part) {
        const std::string picture = " pics/data.bin" + std::to_string(part) + ".png";
        backwards += picture;
        if (part != 3)
            without_3 += picture;
    }
    // The success line is expected to name the pictures in part order, 0 to 6, although the
    // command gives them from 6 to 0.
    for (int part = 0; part < 7; ++part)
        all_named += (part ? "+" : "") + std::string("data.bin") + std::to_string(part) + ".png";

    const ToolRun whole = run("extract -q -d out" + backwards);
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.err, "1 file extracted from " + all_named + "\n");
    EXPECT_TRUE(slurp(at("out/data.bin")) == data);

    // Picture 3 is still in pics, just not on the command line. That is what the hint in the
    // expected text depends on; deleting the picture would change the message.
    const ToolRun six = run("extract -q -d six" + without_3);
    EXPECT_EQ(six.status, 1);
    EXPECT_EQ(six.err,
              "gravulon: data.bin: part 3 missing; not written (--keep-damaged writes it as "
              "NAME.damaged)\n"
              "gravulon: hint: the pictures of the missing parts are there and were not given: "
              "pics/data.bin3.png; extract them with the others\n");
    EXPECT_FALSE(fs::exists(at("six/data.bin")));
}

// hide --overwrite of a shorter version removes the pictures the longer one
// left with higher part numbers; a leftover put back is never mixed in.
TEST_F(Tool, AnOlderVersionsPartsAreRemovedByOverwriteAndNeverMixedIn)
{
    write_file(at("data.bin"), random_text(38000, 8));
    ASSERT_EQ(run("hide -q --max-width 64 --max-height 32 -d pics data.bin").status, 0);
    // The copy has to be taken before the next hide, which removes the original.
    fs::copy_file(at("pics/data.bin5.png"), at("old5.png"));
    const std::string shorter = random_text(15000, 9);
    write_file(at("data.bin"), shorter);
    const ToolRun hide = run("hide -q --overwrite --max-width 64 --max-height 32 -d pics data.bin");
    ASSERT_EQ(hide.status, 0) << hide.err;
    std::string removed;
    // 38000 bytes took parts 0 to 6 and 15000 take 0 to 2, so exactly 3 to 6 are left over and
    // must be reported, in that order.
    for (int part = 3; part < 7; ++part)
        removed += "gravulon: pics/data.bin" + std::to_string(part) +
                   ".png: removed, a picture of an older version of the file\n";
    EXPECT_EQ(hide.err, "3 pictures written\n" + removed);
    EXPECT_EQ(names_in(at("pics")),
              (std::vector<std::string>{"data.bin0.png", "data.bin1.png", "data.bin2.png"}));

    fs::copy_file(at("old5.png"), at("pics/data.bin5.png"));
    // The leftover comes first on the command line, so the new version cannot win merely by being
    // seen first.
    const ToolRun extract =
        run("extract -q -d out pics/data.bin5.png pics/data.bin2.png "
            "pics/data.bin1.png pics/data.bin0.png");
    // The current version is whole and gets written, but the stray part of the other version still
    // makes the run fail.
    EXPECT_EQ(extract.status, 1);
    EXPECT_TRUE(slurp(at("out/data.bin")) == shorter);
    EXPECT_NE(extract.err.find("data.bin: parts of 2 versions of the file ("), std::string::npos)
        << extract.err;
    EXPECT_NE(extract.err.find("never mixed"), std::string::npos) << extract.err;
}

TEST_F(Tool, PasswordComesFromAFileOrStandardInputAndIsNeverShown)
{
    const std::string secret = "tres secret";
    // Only the first line counts, without its line ending. Extraction below gives the same
    // password with a plain newline and must decipher the file, which it could not do if the
    // carriage return or the second line belonged to the key.
    write_file(at("key.txt"), secret + "\r\nsecond line\n");
    write_file(at("notes.txt"), random_text(3000, 3));
    const ToolRun hide = run("hide --password-file key.txt notes.txt");
    ASSERT_EQ(hide.status, 0) << hide.err;
    // One star for each of the 11 characters of the password; a carriage return taken as part of
    // it would make 12.
    EXPECT_NE(hide.out.find("notes.txt: crypting with '***********' password\n"),
              std::string::npos);

    const ToolRun without = run_in_french("extract --output-dir a notes.txt.png");
    EXPECT_EQ(without.status, 1);
    EXPECT_EQ(without.err,
              "Aucuns fichiers trouv\xC3\xA9 =( ou alors ils sont crypt\xC3\xA9s\n"
              "gravulon: conseil : notes.txt.png contient 1 rect(s) crypt\xC3\xA9(s) : donnez le "
              "mot de passe avec --password-file FICHIER\n");
    EXPECT_FALSE(fs::exists(at("a/notes.txt")));

    const ToolRun with =
        run("extract --password-file - --output-dir b notes.txt.png", secret + "\n");
    EXPECT_EQ(with.status, 0) << with.err;
    EXPECT_TRUE(slurp(at("b/notes.txt")) == slurp(at("notes.txt"))) << "b/notes.txt";
    // The password must appear in neither stream of any run, including the one that failed and
    // printed a hint about passwords.
    for (const ToolRun* r : {&hide, &without, &with}) {
        EXPECT_EQ(r->out.find(secret), std::string::npos);
        EXPECT_EQ(r->err.find(secret), std::string::npos);
    }
}

TEST_F(Tool, HomeKeyTextEnciphersWithTheHomeKey)
{
    write_file(at("home.txt"), std::string(home_key()) + "\n");
    write_file(at("f.bin"), random_text(2000, 4));
    const ToolRun hide = run("hide --password-file home.txt f.bin");
    ASSERT_EQ(hide.status, 0);
    EXPECT_NE(hide.out.find("f.bin: home crypting ;)\n"), std::string::npos);
    // No password is given here, so this succeeds only if extract tries the home key by itself.
    const ToolRun extract = run("extract --output-dir out f.bin.png");
    EXPECT_EQ(extract.status, 0);
    EXPECT_TRUE(slurp(at("out/f.bin")) == slurp(at("f.bin"))) << "out/f.bin";
}

TEST_F(Tool, RefusesPicturesAsTheProgramDoes)
{
    write_file(at("notes.txt"), "not a picture\n");
    const uint8_t grey[40 * 10] = {};
    ASSERT_TRUE(stbi_write_png(at("grey.png").c_str(), 40, 10, 1, grey, 40));
    const Bytes white(40 * 10 * 3, 0xFF);
    // The last argument is the length of a row in bytes: 40 pixels of 3 channels make 120, while
    // the grey picture above has one channel and so 40.
    ASSERT_TRUE(stbi_write_png(at("white.png").c_str(), 40, 10, 3, white.data(), 120));
    write_file(at("pw"), "x\n");
    fs::create_directory(at("folder.png"));

    // The program's own texts in French; the system's reasons in English,
    // which every machine has.
    struct Case {
        const char* args;
        // Status 2 marks an input that cannot be used as a picture. The white picture is read
        // without trouble and merely holds nothing, which is status 1, and its message drops the
        // remark about encryption once a password was given.
        int status;
        const char* err;
        const char* locale;
    } const cases[] = {
        {"extract notes.txt", 2,
         "gravulon: notes.txt: Ce fichier n'est pas un fichier image support\xC3\xA9\n", french},
        {"extract missing.png", 2, "gravulon: missing.png: No such file or directory\n", english},
        {"extract folder.png", 2, "gravulon: folder.png: Is a directory\n", english},
        {"hide --cover folder.png notes.txt", 2, "gravulon: folder.png: Is a directory\n", english},
        {"extract grey.png", 2,
         "gravulon: grey.png: Echec : Ce fichier ne contient pas de couleurs\n", french},
        {"extract white.png", 1,
         "Aucuns fichiers trouv\xC3\xA9 =( ou alors ils sont crypt\xC3\xA9s\n", french},
        {"extract --password-file pw white.png", 1, "Echec : Aucuns fichiers trouv\xC3\xA9 =(\n",
         french},
    };
    for (const Case& c : cases) {
        // Calls run_tool directly because the locale changes from case to case.
        const ToolRun r = run_tool(here(), c.args, "", c.locale);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// A picture the user may not read says so. Root reads every file, so the
// tool runs as nobody (util-linux's setpriv) when the test is root.
TEST_F(Tool, SaysWhenAPictureMayNotBeRead)
{
    // The content is no picture either, so the expected message also shows that failing to open
    // the file is reported before its format is judged.
    write_file(at("locked.png"), "not readable");
    fs::permissions(at("locked.png"), fs::perms::none);
    const std::string as_user =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // Tries the tool as the other user first. If setpriv is absent or that user cannot reach the
    // binary, the real run would fail for a reason unrelated to the picture, so the test is
    // skipped.
    if (!as_user.empty() &&
        std::system((as_user + "'" GRAVULON_TOOL "' --version >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "nobody cannot run the tool where it was built";
    const std::string err = at(".err");
    // The shell opens the redirected files before it starts setpriv, so they are opened with the
    // rights of the test's own user. LC_ALL=C keeps the system's reason in English. The single
    // quotes hold only while the paths contain none themselves.
    const std::string command = "cd '" + here() + "' && env -u LANGUAGE LC_ALL=C " + as_user +
                                "'" GRAVULON_TOOL "' extract locked.png >/dev/null 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so the code must be taken out with
    // WEXITSTATUS, and only when WIFEXITED says the shell ended normally.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw;
    EXPECT_EQ(slurp(err), "gravulon: locked.png: Permission denied\n");
}

TEST_F(Tool, ReadsColourPicturesWithAlphaFromTheirRgbValues)
{
    write_file(at("song.xm"), random_text(4000, 5));
    ASSERT_EQ(run("hide song.xm").status, 0);
    const std::string picture = slurp(at("song.xm.png"));
    const auto rgba =
        soil_standin::decode_picture(reinterpret_cast<const uint8_t*>(picture.data()),
                                     picture.size(), 4, soil_standin::image_library_max_pixels);
    ASSERT_TRUE(rgba.pixels);
    // PNG is lossless, so writing the decoded pixels back with four channels keeps the red, green
    // and blue values that carry the data and only adds alpha. A row is width * 4 bytes.
    ASSERT_TRUE(stbi_write_png(at("capture.png").c_str(), rgba.width, rgba.height, 4,
                               rgba.pixels.get(), rgba.width * 4));
    const ToolRun r = run("extract --output-dir out capture.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(slurp(at("out/song.xm")) == slurp(at("song.xm"))) << "out/song.xm";
}

TEST_F(Tool, HidesInACoverPicture)
{
    Bytes cover(120 * 80 * 3);
    // Gives a cover with varied values: the product is taken first, so i = 10 gives 130 / 7 = 18,
    // and the cast wraps, so i = 140 gives 260, stored as 4.
    for (size_t i = 0; i < cover.size(); ++i)
        cover[i] = static_cast<uint8_t>(i * 13 / 7);
    ASSERT_TRUE(stbi_write_png(at("cover.png").c_str(), 120, 80, 3, cover.data(), 120 * 3));
    write_file(at("secret.txt"), random_text(2000, 6));
    // --output names only the picture. The hidden file keeps its own name, which is why extract
    // writes secret.txt and not hidden.
    const ToolRun hide = run("hide --cover cover.png --output hidden --output-dir pics secret.txt");
    ASSERT_EQ(hide.status, 0) << hide.err;
    EXPECT_NE(hide.out.find("Writing pics/hidden.png ...\n"), std::string::npos);
    const ToolRun extract = run("extract --output-dir out pics/hidden.png");
    EXPECT_EQ(extract.status, 0) << extract.err;
    // The cover has 120 * 80 * 3 = 28800 colour bytes, so one low bit of each holds 3600 bytes,
    // enough for the 2000 hidden.
    EXPECT_NE(extract.out.find("secret.txt success unhide ! 1 low bits...\n"), std::string::npos);
    EXPECT_TRUE(slurp(at("out/secret.txt")) == slurp(at("secret.txt"))) << "out/secret.txt";

    // 20000 bytes are 160000 bits, more than 5 for each of the 28800 colour bytes, which the tool
    // must refuse.
    write_file(at("big.bin"), random_text(20000, 7));
    const ToolRun too_big = run("hide --cover cover.png --output-dir pics big.bin");
    EXPECT_EQ(too_big.status, 1);
    EXPECT_NE(too_big.err.find("big.bin: does not fit in the cover cover.png (120x80 pixels)"),
              std::string::npos)
        << too_big.err;
    EXPECT_EQ(names_in(at("pics")), std::vector<std::string>{"hidden.png"});
}

TEST_F(Tool, AppliesAnIpsPatchToItsTargetInTheOutputFolder)
{
    // An IPS patch with one record: a 3-byte offset of 2, a 2-byte length of 3, then the data XYZ.
    // The length 8 is passed explicitly because the literal starts with a zero byte and would
    // otherwise end there as an empty string.
    const std::string patch =
        std::string("PATCH") + std::string("\x00\x00\x02\x00\x03XYZ", 8) + "EOF";
    write_file(at("game.bin"), patch);
    ASSERT_EQ(run("hide --output p game.bin").status, 0);
    fs::create_directory(at("out"));
    write_file(at("out/game.bin"), "abcdefgh");
    const ToolRun kept = run("extract --join --output-dir out p.png");
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err.rfind("gravulon: out/game.bin: exists, not patched; give --overwrite to "
                             "patch it\n",
                             0),
              0u)
        << kept.err;
    EXPECT_EQ(slurp(at("out/game.bin")), "abcdefgh");
    // The patch itself must not be left in the folder as a file of its own.
    EXPECT_EQ(names_in(at("out")), std::vector<std::string>{"game.bin"});

    const ToolRun r = run("extract --join --overwrite --output-dir out p.png");
    EXPECT_EQ(r.status, 0) << r.err;
    // Offset 2 and length 3 replace c, d and e of abcdefgh and leave the rest alone.
    EXPECT_EQ(slurp(at("out/game.bin")), "abXYZfgh");
    EXPECT_NE(r.out.find("game.bin found patching...\n"), std::string::npos);

    // A link of the target's name is not followed, even with --overwrite.
    write_file(at("elsewhere.bin"), "abcdefgh");
    // create_symlink fails on a name already taken, so the patched file has to go first.
    fs::remove(at("out/game.bin"));
    fs::create_symlink(at("elsewhere.bin"), at("out/game.bin"));
    const ToolRun link = run("extract --join --overwrite --output-dir out p.png");
    EXPECT_EQ(link.status, 1);
    EXPECT_NE(link.err.find("out/game.bin: a symbolic link, not followed"), std::string::npos)
        << link.err;
    EXPECT_EQ(slurp(at("elsewhere.bin")), "abcdefgh");
}

// A folder that already holds files: without --overwrite none of them is
// replaced, not even by the garbage a wrong password gives (the pictures
// carry no check block that would tell it), and the others still come out;
// with it each is replaced, a link by the file, never through it.
TEST_F(Tool, ReplacesExistingFilesOnlyWithOverwriteAndNeverFollowsALink)
{
    write_file(at("a.txt"), random_text(3000, 21));
    write_file(at("b.txt"), random_text(3000, 22));
    write_file(at("pw"), "right\n");
    ASSERT_EQ(run("hide --no-check --output-dir pics --password-file pw a.txt").status, 0);
    ASSERT_EQ(run("hide --no-check --output-dir pics b.txt").status, 0);
    fs::create_directory(at("out"));
    write_file(at("out/a.txt"), "mine");
    write_file(at("wrong"), "wrong\n");

    const ToolRun kept =
        run("extract --join --password-file wrong --output-dir out pics/a.txt.png pics/b.txt.png");
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err.rfind("gravulon: out/a.txt: exists, not replaced; give --overwrite to "
                             "replace it\n",
                             0),
              0u)
        << kept.err;
    EXPECT_EQ(slurp(at("out/a.txt")), "mine");
    // The refusal of a.txt does not stop the run: b.txt, given after it, is still written.
    EXPECT_TRUE(slurp(at("out/b.txt")) == slurp(at("b.txt")));

    write_file(at("outside.txt"), "outside");
    fs::remove(at("out/b.txt"));
    fs::create_symlink(at("outside.txt"), at("out/b.txt"));
    const ToolRun replaced =
        run("extract --join --overwrite --password-file pw --output-dir out pics/a.txt.png "
            "pics/b.txt.png");
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(slurp(at("out/a.txt")) == slurp(at("a.txt")));
    EXPECT_FALSE(fs::is_symlink(at("out/b.txt")));
    EXPECT_TRUE(slurp(at("out/b.txt")) == slurp(at("b.txt")));
    EXPECT_EQ(slurp(at("outside.txt")), "outside");
    // The exact list also shows that no temporary file stays behind in the folder.
    EXPECT_EQ(names_in(at("out")), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(Tool, RefusedRunLeavesNoPictureBehind)
{
    // Part 0 fits 27 x 4 pictures, the next part does not.
    std::string data = random_text(100, 8);
    // Pads the 100 random bytes with 90 zeros, a run longer than the threshold of 80, so the file
    // is split there. The next part is the B and 300 random bytes, 301 in all, which together with
    // what is stored beside them must go into the 27 * 4 * 3 = 324 colour bytes of a picture.
    data.resize(190, '\0');
    data += 'B' + random_text(300, 9);
    write_file(at("d.bin"), data);
    const ToolRun r =
        run("hide --max-width 27 --max-height 4 --threshold 80 --output-dir pics d.bin");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("gravulon: d.bin: cannot be split into 27x4 pictures"), std::string::npos)
        << r.err;
    // Part 0 could have been written, so an empty folder shows that the refusal covers the whole
    // set.
    EXPECT_TRUE(names_in(at("pics")).empty());

    // With --force the file must go into one picture. 30 * 3 * 3 = 270 colour bytes cannot take
    // its 401 random bytes, whatever is saved on the zeros.
    const ToolRun forced =
        run("hide --force --max-width 30 --max-height 3 --output-dir pics d.bin");
    EXPECT_EQ(forced.status, 1);
    EXPECT_NE(forced.err.find("does not fit one 30x3 picture"), std::string::npos);
    EXPECT_TRUE(names_in(at("pics")).empty());
}

// Pictures of a name already taken, by a file or a link: without --overwrite
// the run writes none of its pictures and leaves what was there as it was;
// with it each is replaced, a link by the picture, never through it.
TEST_F(Tool, HideReplacesExistingPicturesOnlyWithOverwriteAndNeverFollowsALink)
{
    // Three parts: report.bin0.png, report.bin1.png, report.bin2.png.
    write_file(at("report.bin"), random_text(400, 31) + std::string(300, '\0') + 'B' +
                                     random_text(400, 32) + std::string(300, '\0') + 'C' +
                                     random_text(400, 33));
    fs::create_directory(at("pics"));
    write_file(at("pics/report.bin1.png"), "my picture");
    write_file(at("outside.png"), "outside");
    // Part 1 now meets a plain file and part 2 a link, while the name of part 0 stays free.
    fs::create_symlink(at("outside.png"), at("pics/report.bin2.png"));

    const ToolRun kept = run("hide -q --threshold 80 --output-dir pics report.bin");
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find("gravulon: pics/report.bin1.png: exists, not replaced; give "
                            "--overwrite to replace it\n"),
              std::string::npos)
        << kept.err;
    // Both taken names are reported, so the run does not stop at the first one.
    EXPECT_NE(kept.err.find("pics/report.bin2.png: exists, not replaced"), std::string::npos)
        << kept.err;
    // Part 0 is absent although its name was free: one taken name holds back all the pictures.
    EXPECT_EQ(names_in(at("pics")),
              (std::vector<std::string>{"report.bin1.png", "report.bin2.png"}));
    EXPECT_EQ(slurp(at("pics/report.bin1.png")), "my picture");
    EXPECT_TRUE(fs::is_symlink(at("pics/report.bin2.png")));
    EXPECT_EQ(slurp(at("outside.png")), "outside");

    const ToolRun replaced = run("hide -q --overwrite --threshold 80 --output-dir pics report.bin");
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(names_in(at("pics")),
              (std::vector<std::string>{"report.bin0.png", "report.bin1.png", "report.bin2.png"}));
    EXPECT_FALSE(fs::is_symlink(at("pics/report.bin2.png")));
    EXPECT_EQ(slurp(at("outside.png")), "outside");
    const ToolRun back =
        run("extract -q --join --output-dir out pics/report.bin0.png "
            "pics/report.bin1.png pics/report.bin2.png");
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(slurp(at("out/report.bin")) == slurp(at("report.bin")));
}

// One scan finds at most 255 rects, but a set gathers parts across its
// pictures: a file of more parts than that comes back whole.
TEST_F(Tool, AFileOfMorePartsThanOneScanFindsComesBackFromItsPictures)
{
    // 256 parts at 28 x 2 without a check block.
    const std::string data = random_text(256 * 86, 11);
    write_file(at("big.bin"), data);
    const ToolRun hide =
        run("hide -q --no-check --max-width 28 --max-height 2 --output-dir pics big.bin");
    ASSERT_EQ(hide.status, 0) << hide.err;
    // One more than the 255 rects of a single scan. Each part carries 86 bytes of the file, and
    // changing the picture size or the data length would change the count.
    ASSERT_EQ(names_in(at("pics")).size(), 256u);
    // The shell expands the pattern in name order, which is not part order: big.bin10.png comes
    // before big.bin2.png. The parts must be sorted by their own numbers.
    const ToolRun r = run("extract -q --output-dir out pics/*.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(slurp(at("out/big.bin")) == data);
}

TEST_F(Tool, PictureThatCannotBeWrittenRemovesTheWholeSet)
{
    write_file(at("data.bin"), random_text(15000, 10));
    // A folder of that name cannot be replaced, even with --overwrite.
    fs::create_directories(at("pics/data.bin1.png/occupied"));
    const ToolRun r =
        run("hide --overwrite --output-dir pics --max-width 64 --max-height 32 data.bin");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("gravulon: pics/data.bin1.png: cannot write the picture"),
              std::string::npos)
        << r.err;
    // The folder in the way belongs to part 1, so picture 0 must not remain; only the folder that
    // was there before is left.
    EXPECT_EQ(names_in(at("pics")), std::vector<std::string>{"data.bin1.png"});
}

TEST_F(Tool, UsageErrorsExitWithTwo)
{
    // The file exists, so the cases that name it are refused for their arguments and not for a
    // missing input.
    write_file(at("f"), "x");
    // The numeric cases lie just outside the limits: other tests get past argument checking with a
    // width of 27, a height of 2 and a threshold of 80. 12x checks that a number followed by other
    // characters is not read as 12.
    const char* const cases[] = {
        "",
        "frobnicate",
        "extract",
        "extract --bogus f",
        "extract --password-file",
        "extract --password-file missing.txt f",
        "hide",
        "hide f f",
        "hide --max-width 26 f",
        "hide --max-height 1 f",
        "hide --threshold 79 f",
        "hide --max-width 12x f",
        "hide --max-width 40000 --max-height 40000 f",
        "hide --cover f --force f",
        "hide missing.bin",
    };
    for (const char* args : cases) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

TEST_F(Tool, HelpAndVersion)
{
    struct Case {
        const char* args;
        // Only the beginning of the output is compared, so the help text and the version number
        // can change without touching this table.
        const char* starts;
    } const cases[] = {
        {"--help", "Usage: gravulon COMMAND"},
        {"extract --help", "Usage: gravulon extract [-q]"},
        {"extract -h", "Usage: gravulon extract [-q]"},
        {"list --help", "Usage: gravulon list [--json]"},
        {"list -h", "Usage: gravulon list [--json]"},
        {"hide --help", "Usage: gravulon hide [-q]"},
        {"hide -h", "Usage: gravulon hide [-q]"},
        {"baton -h", "Usage: gravulon baton FILE"},
        {"-h", "Usage: gravulon COMMAND"},
        {"--version", "gravulon "},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << c.args << ": " << r.out;
        EXPECT_EQ(r.err, "") << c.args;
    }
}

}  // namespace

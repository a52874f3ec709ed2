// The two ways a picture reaches the program: a sample picture chosen in the
// open-file dialog, and a screen capture on the clipboard with the password
// typed, left out or mistyped. What the user sees: the status line, the
// files on disk, the picture in the display, the clipboard unchanged.
#include "shared/resource_ids.h"
#include "tests/e2e/clipboard_picture.h"
#include "tests/e2e/host_command.h"
#include "tests/e2e/program_scenario.h"
#include "tests/e2e/screen_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* open_title = "Selectione une image !";
constexpr const char* from_clipboard = " fichier(s) extraits depuis le presse papier";

RECT window_on_screen(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

TestPicture view_of(const TestPicture& shot, HWND display)
{
    return crop(shot, window_on_screen(display));
}

using FileExtraction = ProgramScenario;

TEST_F(FileExtraction, WritesTheFilesBesideThePictureAndShowsIt)
{
    start_program();
    const std::string pictures = fresh_folder(scenario_name() + "-pictures");
    const std::string picture = pictures + "\\cover-hidden.png";
    ASSERT_TRUE(write_file(picture, read_file_or_empty(source_file("samples/cover-hidden.png"))));
    const TestPicture cover = load_picture(picture);
    ASSERT_GT(cover.width, 0);
    const TestPicture before = view_of(root_window_screenshot(), program.display());

    program.click(IDC_FROM_FILE);
    ASSERT_TRUE(choose_in_file_dialog(program.process_id(), open_title, picture));
    EXPECT_EQ(program.wait_for_status("1 fichier(s) extraits depuis cover-hidden.png"),
              "1 fichier(s) extraits depuis cover-hidden.png");
    EXPECT_EQ(read_file_or_empty(pictures + "\\hidden.txt"),
              read_file_or_empty(source_file("samples/sources/hidden.txt")));
    EXPECT_EQ(files_in(pictures), (std::vector<std::string>{"cover-hidden.png", "hidden.txt"}));
    EXPECT_TRUE(files_in(folder).empty()) << "nothing is written where the program started";

    // The picture fills the view from the next frame on, behind the logo and
    // the scroller, which hide a changing part of it: frames are taken until
    // the best of them shows it (15 s at most). Upside down, the picture must
    // look unlike the view.
    TestPicture upside_down = cover;
    for (int y = 0; y < cover.height; ++y)
        std::copy_n(&cover.rgb[size_t(cover.height - 1 - y) * cover.width * 3],
                    size_t(cover.width) * 3, &upside_down.rgb[size_t(y) * cover.width * 3]);
    constexpr double least_likeness = 0.35, least_gain = 0.3;
    const double earlier = likeness(before, cover);
    double shown = -1, flipped = -1;
    TestPicture best;
    const auto seen_right = [&] {
        return shown > least_likeness && shown > earlier + least_gain &&
               flipped < shown - least_gain;
    };
    const DWORD start = GetTickCount();
    while (!seen_right() && GetTickCount() - start < 15000) {
        const TestPicture screen = root_window_screenshot();
        if (screen.rgb.empty())
            break;
        const double alike = likeness(view_of(screen, program.display()), cover);
        if (alike > shown) {
            shown = alike;
            flipped = likeness(view_of(screen, program.display()), upside_down);
            best = screen;
        }
    }
    save_screenshot(best, "picture-shown-after-extraction");
    std::printf("likeness of the view to the picture: %.2f before, %.2f after (upside down %.2f)\n",
                earlier, shown, flipped);
    EXPECT_GT(shown, least_likeness);
    EXPECT_GT(shown, earlier + least_gain);
    EXPECT_LT(flipped, shown - least_gain) << "the picture shows upside down";

    quit_program();
}

// The file-name box's text that picks several files of `folder` at once:
// FOLDER\"a" "b", which the driver splits at the last separator.
std::string several(const std::string& folder, const std::vector<std::string>& names)
{
    std::string typed;
    for (const std::string& name : names)
        typed += (typed.empty() ? "\"" : " \"") + name + "\"";
    return folder + "\\" + typed;
}

// The two parts of a split file, chosen together, second part first: the
// file comes back whole beside them.
TEST_F(FileExtraction, JoinsASplitFileFromPicturesChosenTogether)
{
    start_program();
    const std::string pictures = fresh_folder(scenario_name() + "-pictures");
    for (const char* name : {"poem0.png", "poem1.png"})
        ASSERT_TRUE(write_file(pictures + "\\" + name,
                               read_file_or_empty(source_file(std::string("samples/") + name))));
    program.click(IDC_FROM_FILE);
    ASSERT_TRUE(choose_in_file_dialog(program.process_id(), open_title,
                                      several(pictures, {"poem1.png", "poem0.png"})));
    const std::string status = "1 fichier(s) extraits depuis 2 images";
    EXPECT_EQ(program.wait_for_status(status), status);
    EXPECT_EQ(read_file_or_empty(pictures + "\\poem.txt"),
              read_file_or_empty(source_file("samples/sources/poem.txt")));
    EXPECT_TRUE(files_in(folder).empty()) << "nothing is written where the program started";
    quit_program();
}

// The second part alone: the status names the part missing, and no file
// stands under the name.
TEST_F(FileExtraction, SaysWhichPartIsMissingWhenOneIsNotChosen)
{
    start_program();
    const std::string pictures = fresh_folder(scenario_name() + "-pictures");
    ASSERT_TRUE(
        write_file(pictures + "\\poem1.png", read_file_or_empty(source_file("samples/poem1.png"))));
    program.click(IDC_FROM_FILE);
    ASSERT_TRUE(choose_in_file_dialog(program.process_id(), open_title, pictures + "\\poem1.png"));
    const std::string status = "poem.txt : il manque la partie 0";
    EXPECT_EQ(program.wait_for_status(status), status);
    EXPECT_EQ(files_in(pictures), std::vector<std::string>{"poem1.png"});
    Sleep(300);
    save_screenshot(root_window_screenshot(), "part-missing");
    quit_program();
}

// A file the Linux tool split over many pictures, all chosen at once in
// reverse order.
TEST_F(FileExtraction, JoinsAFileTheToolSplitOverManyPictures)
{
    const char* tool = std::getenv("GRAVULON_NATIVE_TOOL");
    if (!tool || !file_exists(wine_path(tool)))
        GTEST_SKIP() << "the Linux tool is not built (GRAVULON_NATIVE_TOOL)";
    const std::string work = unix_scratch("many-parts");
    const std::string done = work + ".done";
    DeleteFileA(wine_path(done).c_str());
    ASSERT_TRUE(run_host("rm -rf " + quoted(work) + " && mkdir -p " + quoted(work) + " && cd " +
                             quoted(work) + " && seq 1 3500 > big.txt && " + quoted(tool) +
                             " hide -q --max-width 64 --max-height 16 -d pics big.txt && echo > " +
                             quoted(done + ".part") + " && mv " + quoted(done + ".part") + " " +
                             quoted(done),
                         done))
        << "the Linux tool made no pictures";
    const std::string pictures = wine_path(work + "/pics");
    std::vector<std::string> names = files_in(pictures);
    ASSERT_GE(names.size(), 5u);
    std::reverse(names.begin(), names.end());

    start_program();
    program.click(IDC_FROM_FILE);
    ASSERT_TRUE(choose_in_file_dialog(program.process_id(), open_title, several(pictures, names)));
    const std::string status =
        "1 fichier(s) extraits depuis " + std::to_string(names.size()) + " images";
    EXPECT_EQ(program.wait_for_status(status), status);
    EXPECT_EQ(read_file_or_empty(pictures + "\\big.txt"),
              read_file_or_empty(wine_path(work + "/big.txt")));
    quit_program();
}

// Pictures the Linux tool made with check blocks: an enciphered file, a
// Greek name (stored in the header as an ASCII stand-in, in UTF-8 in the
// block), a file in many parts and a picture with one byte changed. Made
// once; empty when the tool is not built.
std::string checked_pictures()
{
    static std::string made;
    const char* tool = std::getenv("GRAVULON_NATIVE_TOOL");
    if (!made.empty() || !tool || !file_exists(wine_path(tool)))
        return made;
    const std::string work = unix_scratch("checked");
    const std::string done = work + ".done";
    DeleteFileA(wine_path(done).c_str());
    const std::string t = quoted(tool);
    // The Greek name as octal bytes: this command line passes through the
    // program's code page.
    const std::string script =
        "rm -rf " + quoted(work) + " && mkdir -p " + quoted(work) + " && cd " + quoted(work) +
        " && printf 'top secret' > secret.txt && echo pw > pw.txt && " + t +
        " hide -q -p pw.txt -d pics secret.txt"
        " && greek=$(printf '\\316\\225\\316\\273\\316\\273\\316\\267\\316\\275"
        "\\316\\271\\316\\272\\316\\254.txt') && printf 'alpha' > \"$greek\" && " +
        t + " hide -q --output greek -d pics \"$greek\" && seq 1 3500 > big.txt && " + t +
        " hide -q --max-width 64 --max-height 16 -d pics big.txt && seq 1 1500 > damaged.txt && " +
        t +
        " hide -q --format bmp -d pics damaged.txt && mkdir old && seq 1 5000 > old/big.txt && " +
        t +
        " hide -q --max-width 64 --max-height 16 -d old old/big.txt && "
        "size=$(stat -c %s pics/damaged.txt.bmp) && "
        "printf Z | dd of=pics/damaged.txt.bmp bs=1 seek=$((54 + (size - 54) / 2)) "
        "conv=notrunc 2>/dev/null && echo > " +
        quoted(done + ".part") + " && mv " + quoted(done + ".part") + " " + quoted(done);
    if (run_host(script, done))
        made = wine_path(work + "/pics");
    return made;
}

struct CheckedCase {
    const char* name;
    std::vector<std::string> chosen;
    const char* password;
    std::string status;
    std::wstring written;  // the file that must be there, or none
};

const CheckedCase checked_cases[] = {
    {"WrongPassword", {"secret.txt.png"}, "wp", "Mot de passe incorrect pour secret.txt", L""},
    {"RightPassword",
     {"secret.txt.png"},
     "pw",
     "1 fichier(s) extraits depuis secret.txt.png",
     L"secret.txt"},
    {"Utf8NameOfTheBlock",
     {"greek.png"},
     "",
     "1 fichier(s) extraits depuis greek.png",
     L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC.txt"},
    // The status is worked out from the parts the tool made.
    {"PartsMissing", {"big.txt0.png"}, "", "", L""},
    // One byte in the middle of its pixels changed.
    {"Damaged",
     {"damaged.txt.bmp"},
     "",
     "damaged.txt est ab\xEEm\xE9 : l'image a \xE9t\xE9 modifi\xE9"
     "e",
     L""},
    // "*": every part the tool made but part 2, last part first.
    {"OnePartMissingOfAllTheOthers", {"*"}, "", "big.txt : il manque la partie 2", L""},
    // "+": every part, and the last parts a longer, older version left.
    // The newer file is written whole, the older parts are never mixed in;
    // "{n}" is the number of pictures chosen.
    {"LeftoversOfAnOlderVersion",
     {"+"},
     "",
     "1 fichier(s) extraits depuis {n} images - big.txt : parties de 2 versions diff\xE9rentes",
     L"big.txt"},
};

class CheckedPictures : public ProgramScenario,
                        public ::testing::WithParamInterface<CheckedCase> {};

TEST_P(CheckedPictures, SaysWhatTheCheckFoundAndWritesOnlyWholeFiles)
{
    const CheckedCase& c = GetParam();
    const std::string made = checked_pictures();
    if (made.empty())
        GTEST_SKIP() << "the Linux tool is not built (GRAVULON_NATIVE_TOOL)";
    start_program();
    const std::string pictures = fresh_folder(scenario_name() + "-pictures");
    std::vector<std::string> chosen = c.chosen;
    if (chosen == std::vector<std::string>{"*"}) {
        chosen.clear();
        for (unsigned part = 0; file_exists(made + "\\big.txt" + std::to_string(part) + ".png");
             ++part)
            if (part != 2)
                chosen.insert(chosen.begin(), "big.txt" + std::to_string(part) + ".png");
        ASSERT_GE(chosen.size(), 3u);
    }
    if (chosen == std::vector<std::string>{"+"}) {
        chosen.clear();
        for (unsigned part = 0;; ++part) {
            const std::string name = "big.txt" + std::to_string(part) + ".png";
            const bool newer = file_exists(made + "\\" + name);
            const std::string old = made + "\\..\\old\\" + name;
            if (!newer && !file_exists(old))
                break;
            if (!newer) {
                ASSERT_TRUE(write_file(pictures + "\\" + name, read_file_or_empty(old)));
            }
            chosen.push_back(name);
        }
    }
    for (const std::string& name : chosen) {
        if (!file_exists(pictures + "\\" + name)) {
            ASSERT_TRUE(write_file(pictures + "\\" + name, read_file_or_empty(made + "\\" + name)));
        }
    }
    program.type_password(c.password);
    program.click(IDC_FROM_FILE);
    ASSERT_TRUE(choose_in_file_dialog(program.process_id(), open_title, several(pictures, chosen)));
    std::string status = c.status;
    if (status.empty()) {
        status = "big.txt : il manque les parties ";
        for (unsigned part = 1; file_exists(made + "\\big.txt" + std::to_string(part) + ".png");
             ++part)
            status += (part > 1 ? ", " : "") + std::to_string(part);
    }
    const size_t n = status.find("{n}");
    if (n != std::string::npos)
        status.replace(n, 3, std::to_string(chosen.size()));
    EXPECT_EQ(program.wait_for_status(status), status);
    if (c.written == L"big.txt") {
        EXPECT_EQ(read_file_or_empty(pictures + "\\big.txt"),
                  read_file_or_empty(made + "\\..\\big.txt"))
            << "the newer version, whole";
    }
    std::vector<std::string> expected = chosen;
    if (!c.written.empty()) {
        const std::wstring path =
            std::wstring(pictures.begin(), pictures.end()) + L"\\" + c.written;
        EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
        expected.push_back("");  // counted, not named: its name may not be ANSI
    }
    EXPECT_EQ(files_in(pictures).size(), expected.size()) << "only whole files are written";
    quit_program();
}

INSTANTIATE_TEST_SUITE_P(MadeByTheTool, CheckedPictures, ::testing::ValuesIn(checked_cases),
                         [](const ::testing::TestParamInfo<CheckedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FileExtraction, CancellingTheOpenDialogChangesNothing)
{
    start_program();
    program.click(IDC_FROM_FILE);
    HWND dialog = wait_for_window(program.process_id(), "#32770", open_title);
    ASSERT_NE(dialog, nullptr);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(window_gone(dialog));
    // The program has left the command's handler once it takes the next message.
    EXPECT_TRUE(wait_for_posted_messages(program.control(IDC_FROM_FILE)));
    EXPECT_EQ(program.status(), running_status);
    EXPECT_TRUE(files_in(folder).empty());
    quit_program();
}

// ---- the paste ----

struct Placed {
    const char* sample;  // under samples/
    int x;
    int y;
};

// A capture of a web page: a title bar, lines of grey "text", and the given
// sample pictures shown at full size.
TestPicture capture_of_page(const std::vector<Placed>& shown)
{
    TestPicture page;
    page.width = 720;
    page.height = 420;
    page.rgb.assign(size_t(page.width) * page.height * 3, 250);
    auto paint = [&](int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        for (int y = y0; y < y0 + h && y < page.height; ++y)
            for (int x = x0; x < x0 + w && x < page.width; ++x) {
                uint8_t* p = &page.rgb[(size_t(y) * page.width + x) * 3];
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
    };
    paint(0, 0, page.width, 36, 30, 60, 120);
    for (int line = 0; line < 12; ++line)
        for (int word = 0; word < 9; ++word)
            paint(380 + word * 36, 60 + line * 26, 18 + (line * 7 + word * 5) % 14, 8, 90, 90, 96);
    for (const Placed& p : shown) {
        const TestPicture picture = load_picture(source_file(std::string("samples/") + p.sample));
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* in = &picture.rgb[(size_t(y) * picture.width + x) * 3];
                paint(p.x + x, p.y + y, 1, 1, in[0], in[1], in[2]);
            }
    }
    return page;
}

const std::vector<Placed> every_sample = {{"welcome.png", 40, 70},
                                          {"secret.png", 200, 70},
                                          {"poem0.png", 40, 220},
                                          {"poem1.png", 200, 230}};

struct PasteCase {
    const char* name;
    std::vector<Placed> shown;
    const char* password;
    std::string status;
    std::vector<std::string> files;      // written, each the same as samples/sources/NAME
    std::vector<std::string> corrupted;  // written, but not the original
};

// Consecutive cases end on different statuses, so each wait sees its own.
const PasteCase paste_cases[] = {
    {"RightPassword",
     every_sample,
     "Gravulon rocks",
     std::string("3") + from_clipboard,
     {"poem.txt", "secret.txt", "welcome.txt"},
     {}},
    {"NoPassword",
     every_sample,
     "",
     std::string("2") + from_clipboard,
     {"poem.txt", "welcome.txt"},
     {}},
    // A wrong password cannot be told: the file is written, wrong.
    {"WrongPassword",
     every_sample,
     "gravulon rocks",
     std::string("3") + from_clipboard,
     {"poem.txt", "welcome.txt"},
     {"secret.txt"}},
    {"OnlyTheEncipheredOneNoPassword",
     {{"secret.png", 100, 100}},
     "",
     "Aucuns fichiers trouv\xE9 =( ou alors ils sont crypt\xE9s",
     {},
     {}},
    {"NoRectWithAPassword", {}, "Gravulon rocks", "Echec : Aucuns fichiers trouv\xE9 =(", {}, {}},
};

void remove_files(const std::string& folder)
{
    for (const std::string& name : files_in(folder))
        DeleteFileA((folder + "\\" + name).c_str());
}

using PasteExtraction = ProgramScenario;

TEST_F(PasteExtraction, ReportsEachCaseAndLeavesTheClipboardAsItWas)
{
    start_program();
    bool first = true;
    for (const PasteCase& c : paste_cases) {
        SCOPED_TRACE(c.name);
        remove_files(folder);
        const TestPicture page = capture_of_page(c.shown);
        ASSERT_TRUE(put_on_clipboard(page));
        program.type_password(c.password);
        EXPECT_EQ(dialog_item_text(program.main(), IDC_PASSWORD), c.password);
        program.click(IDC_PASTE);
        EXPECT_EQ(program.wait_for_status(c.status), c.status);

        std::vector<std::string> expected = c.files;
        expected.insert(expected.end(), c.corrupted.begin(), c.corrupted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files_in(folder), expected);
        for (const std::string& name : c.files)
            EXPECT_EQ(read_file_or_empty(folder + "\\" + name),
                      read_file_or_empty(source_file("samples/sources/" + name)))
                << name;
        for (const std::string& name : c.corrupted)
            EXPECT_NE(read_file_or_empty(folder + "\\" + name),
                      read_file_or_empty(source_file("samples/sources/" + name)))
                << name;

        const TestPicture after = picture_on_clipboard();
        EXPECT_EQ(after.width, page.width);
        EXPECT_EQ(after.height, page.height);
        EXPECT_TRUE(after.rgb == page.rgb) << "the clipboard's picture changed";
        if (first) {
            Sleep(300);
            save_screenshot(root_window_screenshot(), "pasted-capture-shown");
            first = false;
        }
    }
    empty_clipboard();
    quit_program();
}

// The open-file dialog moves the current folder to the picture's (Windows
// does when it closes; Wine when the user opens a folder in it): a paste
// after it still writes into the folder the program started in, and the log
// names the folder each extraction writes into.
TEST_F(PasteExtraction, WritesIntoTheStartFolderAfterAPictureFileWasOpened)
{
    start_program();
    const std::string pictures = fresh_folder(scenario_name() + "-pictures");
    const std::string picture = pictures + "\\cover-hidden.png";
    ASSERT_TRUE(write_file(picture, read_file_or_empty(source_file("samples/cover-hidden.png"))));
    program.click(IDC_FROM_FILE);
    ASSERT_TRUE(choose_in_file_dialog(program.process_id(), open_title, picture));
    const std::string from_file = "1 fichier(s) extraits depuis cover-hidden.png";
    ASSERT_EQ(program.wait_for_status(from_file), from_file);

    ASSERT_TRUE(put_on_clipboard(capture_of_page({{"welcome.png", 60, 80}})));
    program.click(IDC_PASTE);
    const std::string pasted = std::string("1") + from_clipboard;
    EXPECT_EQ(program.wait_for_status(pasted), pasted);
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"welcome.txt"});
    EXPECT_EQ(read_file_or_empty(folder + "\\welcome.txt"),
              read_file_or_empty(source_file("samples/sources/welcome.txt")));
    EXPECT_EQ(files_in(pictures), (std::vector<std::string>{"cover-hidden.png", "hidden.txt"}));
    save_screenshot(root_window_screenshot(), "pasted-after-a-picture-file");
    empty_clipboard();
    quit_program();

    // The log, complete once the program has ended (text mode: CR LF): one
    // line per extraction.
    const std::vector<uint8_t> log_bytes =
        read_file_or_empty(artifact_path(scenario_name() + ".log"));
    const std::string log(log_bytes.begin(), log_bytes.end());
    const size_t to_pictures = log.find("Output folder : " + pictures + "\r\n");
    const size_t to_start = log.find("Output folder : " + folder + "\r\n");
    EXPECT_NE(to_pictures, std::string::npos) << log;
    EXPECT_NE(to_start, std::string::npos) << log;
    EXPECT_LT(to_pictures, to_start) << log;
}

// A screenshot tool or a browser on Linux puts only image/png on the X
// clipboard; Wine offers those bytes as the registered format "PNG".
TEST_F(PasteExtraction, ReadsAPngThatALinuxProgramPutOnTheXClipboard)
{
    start_program();
    const std::string png = unix_scratch("x-clipboard.png");
    ASSERT_TRUE(
        write_file(wine_path(png), png_file(capture_of_page({{"welcome.png", 60, 80}}), false)));
    const std::string done = unix_scratch("x-clipboard.done");
    ASSERT_TRUE(run_host("xclip -selection clipboard -t image/png -i " + quoted(png) +
                             " && echo > " + quoted(done + ".part") + " && mv " +
                             quoted(done + ".part") + " " + quoted(done),
                         done))
        << "xclip did not run";
    const UINT png_format = RegisterClipboardFormatA("PNG");
    for (int i = 0; i < 250 && !IsClipboardFormatAvailable(png_format); ++i)
        Sleep(20);
    ASSERT_TRUE(IsClipboardFormatAvailable(png_format))
        << "Wine offers no \"PNG\" for the X clipboard's image/png";
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));

    program.click(IDC_PASTE);
    const std::string status = std::string("1") + from_clipboard;
    EXPECT_EQ(program.wait_for_status(status), status);
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"welcome.txt"});
    EXPECT_EQ(read_file_or_empty(folder + "\\welcome.txt"),
              read_file_or_empty(source_file("samples/sources/welcome.txt")));
    Sleep(300);
    save_screenshot(root_window_screenshot(), "pasted-x-clipboard-png");
    // Taking the clipboard back ends xclip, which serves it until then.
    empty_clipboard();
    quit_program();
}

}  // namespace

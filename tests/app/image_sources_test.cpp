// Both image sources end to end on the real main dialog: pictures chosen in
// the real open-file dialog (filled in from a second thread), bitmaps put on
// the real clipboard; the status texts in order, byte for byte, and the files
// written where they belong.
#include "app/extraction_report.h"
#include "app/main_dialog.h"
#include "engine/key_stream.h"
#include "shared/resource_ids.h"
#include "tests/app/rect_fixture.h"
#include "tests/app/window_driver.h"
#include "tests/support/file_bytes.h"
#include "tests/support/folder_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests find the open-file dialog by this title. The accented bytes in these texts are
// Windows-1252, so that they compare equal to what the ANSI window calls return.
constexpr const char* open_title = "Selectione une image !";
constexpr const char* pasted = " fichier(s) extraits depuis le presse papier";
constexpr const char* none_no_password =
    "Aucuns fichiers trouv\xE9 =( ou alors ils sont crypt\xE9s";
constexpr const char* none_with_password = "Echec : Aucuns fichiers trouv\xE9 =(";

// ---- scaffolding: folders, the status line's history ----

class TempFolder {
public:
    // The process id keeps test programs running side by side apart, and the serial keeps apart
    // the folders of one process: a file test holds `work` and `pictures` at the same time.
    // GetTempPathA ends its result with a backslash, so none is added.
    TempFolder()
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        static int serial = 0;
        path_ = std::string(base) + "gravulon_app_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(++serial);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder()
    {
        // The open-file dialog may have left the current directory here, and
        // a current directory cannot be removed.
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        SetCurrentDirectoryA(temp);
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path_ + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            // The search also yields "." and "..", on which DeleteFileA merely fails. Files go
            // first because RemoveDirectoryA refuses a folder that still holds something, and the
            // search handle is closed before it because an open one keeps the folder in use.
            do
                DeleteFileA((path_ + "\\" + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(path_.c_str());
    }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    const std::string& path() const { return path_; }
    std::vector<std::string> files() const { return files_in(path_); }

private:
    std::string path_;
};

// Records every text written to the status line.
std::vector<std::string>* status_history;
// The status control's own procedure, saved by SetUp when it puts record_status in its place.
WNDPROC status_original_proc;

// Copies the text out of WM_SETTEXT before the control sees it, then passes every message on, so
// the status line still shows what was set. A null status_history turns the recording off. The
// text can be read as narrow characters because the procedure is installed with SetWindowLongPtrA.
LRESULT CALLBACK record_status(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_SETTEXT && status_history)
        status_history->push_back(reinterpret_cast<const char*>(lparam));
    return CallWindowProcA(status_original_proc, window, message, wparam, lparam);
}

// Gives each test its own main dialog, an empty `work` folder as the current one, and the list of
// status texts set since SetUp. A test sets the password, clicks a button, then compares `history`
// for the whole sequence or status() for the last text alone.
class ImageSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog takes the current folder as the one the program started in.
        SetCurrentDirectoryA(work.path().c_str());
        // The dialog is modeless, so the call returns and the test's own thread goes on to drive
        // it.
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                    main_dialog_proc, 0);
        ASSERT_NE(dialog, nullptr);
        HWND status = GetDlgItem(dialog, IDC_STATUS);
        // Hooked in only after the dialog exists, so whatever the dialog writes while it is being
        // created stays out of `history`.
        status_original_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record_status)));
        status_history = &history;
    }
    void TearDown() override
    {
        // The global points into this fixture object, which is about to go, and destroying the
        // dialog may still send messages to the status control.
        status_history = nullptr;
        DestroyWindow(dialog);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        SetCurrentDirectoryA(temp);
    }
    // SendMessageA returns only when the dialog has handled the click, so results can be checked
    // on the next line. For the same reason a click that opens a modal dialog blocks here, and a
    // second thread has to answer that dialog.
    void click(int id)
    {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    void set_password(const char* text) { SetDlgItemTextA(dialog, IDC_PASSWORD, text); }
    std::string status() { return dialog_item_text(dialog, IDC_STATUS); }

    HWND dialog = nullptr;
    std::vector<std::string> history;
    TempFolder work;
};

// ---- the pictures ----

const std::string alpha_text = "alpha: the first file\r\nwith a CR LF and a lone LF\n.";

// Each value is i * 7 modulo 256, so i = 37 gives 259 - 256 = 3. As 7 and 256 share no factor, the
// first 256 bytes take every value once, zero and the line-end characters included; a reader that
// treats the data as text would be caught.
std::vector<uint8_t> beta_bytes()
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 7));
    return bytes;
}

const std::string gamma_text = "gamma: only with the password";

// The key stream is state shared by the whole program: it is seeded, used up by the enciphering in
// place, and reset so that the extraction under test does not start from what was left here.
std::vector<uint8_t> enciphered(const std::string& text, const char* password)
{
    std::vector<uint8_t> bytes = text_bytes(text);
    key_stream_seed(password);
    encipher_bytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    key_stream_reset();
    return bytes;
}

// Two plain rects and one enciphered with the password "k".
TestPicture picture_with_rects(int width = 160, int height = 90)
{
    TestPicture p = noise_picture(width, height, 7);
    // The rects stand side by side in columns 3 to 42, 60 to 89 and 100 to 135, so a picture
    // narrower than 136 would not hold them. The 300 given for beta.bin has to stay the length of
    // beta_bytes().
    const std::vector<PlantedRect> rects = {
        {3, 2, 40, rect_height_for(40, alpha_text.size()), "alpha.txt", text_bytes(alpha_text),
         flag_version_1},
        {60, 10, 30, rect_height_for(30, 300), "beta.bin", beta_bytes(), flag_version_1},
        {100, 40, 36, rect_height_for(36, gamma_text.size()), "gamma.txt",
         enciphered(gamma_text, "k"), flag_version_1 | flag_crypted},
    };
    for (const PlantedRect& r : rects)
        lay_rect(p, r);
    return p;
}

// Checks just the two rects that need no password. gamma.txt is left to the callers, since it is
// expected only when "k" was set.
void expect_plain_files_in(const TempFolder& folder)
{
    EXPECT_EQ(read_file_or_empty(folder / "alpha.txt"), text_bytes(alpha_text));
    EXPECT_EQ(read_file_or_empty(folder / "beta.bin"), beta_bytes());
}

// ---- file source ----

struct FileCase {
    const char* name;
    const char* file_name;
    // A plain function pointer, so an encoder takes the picture and nothing else. The as_
    // functions below exist to fix the further arguments, such as the alpha flag.
    std::vector<uint8_t> (*encode)(const TestPicture&);
    const char* password;
    std::vector<std::string> statuses;  // after the dialog
    // When false, the test still compares the statuses and checks that the work folder stayed
    // empty, but does not look for alpha.txt and beta.bin.
    bool files_expected;
};

std::vector<uint8_t> as_bmp(const TestPicture& p) { return bmp_file(p); }
std::vector<uint8_t> as_png(const TestPicture& p) { return png_file(p, false); }
std::vector<uint8_t> as_png_alpha(const TestPicture& p) { return png_file(p, true); }
std::vector<uint8_t> as_grey_png(const TestPicture& p) { return grey_png_file(p, false); }
std::vector<uint8_t> as_grey_alpha_png(const TestPicture& p) { return grey_png_file(p, true); }
std::vector<uint8_t> as_tga(const TestPicture& p) { return tga_file(p); }
std::vector<uint8_t> as_dds(const TestPicture& p) { return dds_file(p); }
// Ignores the picture and gives bytes that belong to no image format, for the case where the
// chosen file is refused.
std::vector<uint8_t> as_text(const TestPicture&)
{
    return text_bytes("Ceci n'est pas une image.\n");
}

// A picture that can be used shows both texts in this order. The grey pictures and the text file
// are refused after the first one, so their cases do not list the second.
const std::string reading = "Lecture du fichier...";
const std::string decoding = "Lecture de l'image";

class FileSource : public ImageSources, public ::testing::WithParamInterface<FileCase> {};

// Keeps the picture's folder and the current folder apart, so that the two checks at the end tell
// where the files went: beside the picture, and not into `work`.
TEST_P(FileSource, ReportsAndWritesIntoThePicturesFolder)
{
    const FileCase& c = GetParam();
    TempFolder pictures;
    const std::string path = pictures / c.file_name;
    ASSERT_TRUE(write_file(path, c.encode(picture_with_rects())));
    set_password(c.password);
    bool chosen = false;
    {
        // The Actor has to exist before the click, because the click does not return while the
        // open-file dialog is up. The block ends the Actor's life before `chosen` is read.
        Actor user([&] { chosen = choose_file(open_title, path); });
        click(IDC_FROM_FILE);
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(history, c.statuses);
    if (c.files_expected)
        expect_plain_files_in(pictures);
    EXPECT_TRUE(work.files().empty())
        << "nothing is written into the folder the program started in";
}

// The picture holds three rects, one of them enciphered. With an empty password that one is not
// counted, hence 2; with "k" it is, hence 3. The status names the picture without its folder.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FileSource,
    ::testing::Values(FileCase{"Bmp",
                               "pic.bmp",
                               as_bmp,
                               "",
                               {reading, decoding, "2 fichier(s) extraits depuis pic.bmp"},
                               true},
                      FileCase{"Png",
                               "pic.png",
                               as_png,
                               "",
                               {reading, decoding, "2 fichier(s) extraits depuis pic.png"},
                               true},
                      FileCase{"PngWithAlpha",
                               "alpha.png",
                               as_png_alpha,
                               "",
                               {reading, decoding, "2 fichier(s) extraits depuis alpha.png"},
                               true},
                      FileCase{"Tga",
                               "pic.tga",
                               as_tga,
                               "",
                               {reading, decoding, "2 fichier(s) extraits depuis pic.tga"},
                               true},
                      FileCase{"Dds",
                               "pic.dds",
                               as_dds,
                               "",
                               {reading, decoding, "2 fichier(s) extraits depuis pic.dds"},
                               true},
                      FileCase{"OneCharacterPassword",
                               "pic.bmp",
                               as_bmp,
                               "k",
                               {reading, decoding, "3 fichier(s) extraits depuis pic.bmp"},
                               true},
                      FileCase{"GreyPng",
                               "grey.png",
                               as_grey_png,
                               "",
                               {reading, "Echec : Ce fichier ne contient pas de couleurs"},
                               false},
                      FileCase{"GreyPngWithAlpha",
                               "grey.png",
                               as_grey_alpha_png,
                               "",
                               {reading, "Echec : Ce fichier ne contient pas de couleurs"},
                               false},
                      FileCase{"TextFile",
                               "notes.txt",
                               as_text,
                               "",
                               {reading, "Ce fichier n'est pas un fichier image support\xE9"},
                               false}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// The case with a password above compares the count and the two plain files; this one also
// compares the deciphered bytes of gamma.txt.
TEST_F(ImageSources, FileWithTheRightPasswordDecipheringTheThirdRect)
{
    TempFolder pictures;
    const std::string path = pictures / "pic.png";
    ASSERT_TRUE(write_file(path, png_file(picture_with_rects(), false)));
    set_password("k");
    {
        Actor user([&] { choose_file(open_title, path); });
        click(IDC_FROM_FILE);
    }
    EXPECT_EQ(status(), "3 fichier(s) extraits depuis pic.png");
    EXPECT_EQ(read_file_or_empty(pictures / "gamma.txt"), text_bytes(gamma_text));
}

// A saved capture of a page on a screen scaled to 150 % that drew the
// picture pixel for pixel: every rect is read back from the enlarged pixels.
TEST_F(ImageSources, FileOfACaptureEnlargedPixelForPixelGivesItsFiles)
{
    const TestPicture page = picture_with_rects();
    // The offsets are fractions of a pixel, so the page does not begin on a pixel edge of the
    // capture, and at 1.5 the source pixels cannot all get the same size.
    const double scale = 1.5, left = 0.4, top = 0.7;
    TestPicture capture;
    // One pixel more than the scaled page leaves room for the offset: 160 * 1.5 + 1 = 241 wide and
    // 90 * 1.5 + 1 = 136 high.
    capture.width = int(page.width * scale + 1);
    capture.height = int(page.height * scale + 1);
    capture.rgb.assign(size_t(capture.width) * capture.height * 3, 0xFF);
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x) {
            // Takes the source pixel under the centre of each capture pixel. Columns 0 to 5 give
            // (x + 0.1) / 1.5 = 0.07, 0.73, 1.4, 2.07, 2.73 and 3.4, so sources 0, 0, 1, 2, 2, 3:
            // pixels come out two and one wide in turn, with no blending.
            const int u = int(std::floor((x + 0.5 - left) / scale));
            const int v = int(std::floor((y + 0.5 - top) / scale));
            // The border stays white. Row 0 gives (0.5 - 0.7) / 1.5 = -0.13, which floor takes to
            // -1, where a bare int() would make it 0 and draw the first row. Column 240 gives
            // 160.07, just past the page's last column, 159.
            if (u >= 0 && v >= 0 && u < page.width && v < page.height)
                std::memcpy(&capture.rgb[(size_t(y) * capture.width + x) * 3],
                            &page.rgb[(size_t(v) * page.width + u) * 3], 3);
        }
    TempFolder pictures;
    const std::string path = pictures / "capture.png";
    ASSERT_TRUE(write_file(path, png_file(capture, false)));
    set_password("k");
    {
        Actor user([&] { choose_file(open_title, path); });
        click(IDC_FROM_FILE);
    }
    EXPECT_EQ(status(), "3 fichier(s) extraits depuis capture.png");
    expect_plain_files_in(pictures);
    EXPECT_EQ(read_file_or_empty(pictures / "gamma.txt"), text_bytes(gamma_text));
}

// Both rounds use the same dialog and picture, so only the password differs. With an empty one the
// message adds that the files may be encrypted; with one set, it does not.
TEST_F(ImageSources, FileWithoutRectsSaysWhyForEitherPasswordState)
{
    TempFolder pictures;
    const std::string path = pictures / "plain.bmp";
    ASSERT_TRUE(write_file(path, bmp_file(noise_picture(64, 40, 3))));
    for (const char* password : {"", "secret"}) {
        set_password(password);
        {
            Actor user([&] { choose_file(open_title, path); });
            click(IDC_FROM_FILE);
        }
        EXPECT_EQ(status(), *password ? none_with_password : none_no_password);
    }
}

// A picture whose own name has no Windows-1252 spelling is chosen and read
// like any other; the status shows the name as the program's code page can.
TEST_F(ImageSources, ReadsAPictureNamedInAnyScript)
{
    TempFolder pictures;
    // Eight Greek letters. The status expected below has one question mark for each of them, while
    // the extension comes through unchanged.
    const std::wstring name = L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC.png";
    // Widening char by char is right for a temp path in plain ASCII; just the picture's own name
    // needs wide characters.
    const std::wstring path =
        std::wstring(pictures.path().begin(), pictures.path().end()) + L"\\" + name;
    const std::vector<uint8_t> bytes = png_file(picture_with_rects(), false);
    {
        // Opened by its wide name, as a narrow path could not spell it, and closed before the
        // click so that the bytes have left the stdio buffer when the program reads the file.
        FILE* file = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    }
    bool chosen = false;
    {
        Actor user([&] { chosen = choose_file(open_title, pictures.path(), name); });
        click(IDC_FROM_FILE);
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(status(), "2 fichier(s) extraits depuis ????????.png");
    expect_plain_files_in(pictures);
}

// ---- several pictures chosen together ----

// Two rects of its own on a picture of noise.
TestPicture picture_holding(const std::string& first, const std::string& second, uint32_t seed)
{
    TestPicture p = noise_picture(120, 60, seed);
    // Each rect's text is also its file name without the extension, so "one" becomes one.txt
    // holding "one". The list of files in the folder then shows which rects were extracted.
    lay_rect(p, {4, 3, 40, rect_height_for(40, first.size()), first + ".txt", text_bytes(first),
                 flag_version_1});
    lay_rect(p, {60, 20, 40, rect_height_for(40, second.size()), second + ".txt",
                 text_bytes(second), flag_version_1});
    return p;
}

// The file-name box's text for several files of one folder: "a" "b".
std::string several(const TempFolder& folder, const std::vector<std::string>& names)
{
    // For one.png and two.bmp the result is the folder, a backslash, then "one.png" "two.bmp". The
    // folder stands once, before the first quote, and a space goes before each name but the first.
    std::string typed;
    for (const std::string& name : names)
        typed += (typed.empty() ? "\"" : " \"") + name + "\"";
    return folder.path() + "\\" + typed;
}

struct SetCase {
    const char* name;
    std::vector<std::string> chosen;  // of one.png, two.bmp, notes.txt
    std::string status;
    // The whole listing of the folder, the three files put there by the test included, in the
    // order TempFolder::files() gives, since the two vectors are compared element by element.
    std::vector<std::string> files;  // written beside the pictures
};

// one.png holds the files one and two, two.bmp holds three and four. Choosing two.bmp alone
// therefore adds four.txt and three.txt to the listing. The image count in the status includes a
// file that is no picture. Literals are split after \xE9 where an "e" follows, because a hex
// escape swallows every hex digit after it.
const SetCase set_cases[] = {
    {"TwoPictures",
     {"one.png", "two.bmp"},
     "4 fichier(s) extraits depuis 2 images",
     {"four.txt", "notes.txt", "one.png", "one.txt", "three.txt", "two.bmp", "two.txt"}},
    {"OneOfThemAlone",
     {"two.bmp"},
     "2 fichier(s) extraits depuis two.bmp",
     {"four.txt", "notes.txt", "one.png", "three.txt", "two.bmp"}},
    // A file that is no picture gives nothing; the others are still read.
    {"WithAFileThatIsNoPicture",
     {"one.png", "notes.txt", "two.bmp"},
     "4 fichier(s) extraits depuis 3 images - notes.txt : pas une image support\xE9"
     "e",
     {"four.txt", "notes.txt", "one.png", "one.txt", "three.txt", "two.bmp", "two.txt"}},
    {"FirstOfThemNoPicture",
     {"notes.txt", "two.bmp"},
     "2 fichier(s) extraits depuis 2 images - notes.txt : pas une image support\xE9"
     "e",
     {"four.txt", "notes.txt", "one.png", "three.txt", "two.bmp"}},
};

class PictureSet : public ImageSources, public ::testing::WithParamInterface<SetCase> {};

// All three files are written whatever the case chooses, so a neighbour read without having been
// chosen would show up as extra files in the listing.
TEST_P(PictureSet, ExtractsThePicturesChosenTogetherAsOneSet)
{
    const SetCase& c = GetParam();
    TempFolder pictures;
    ASSERT_TRUE(
        write_file(pictures / "one.png", png_file(picture_holding("one", "two", 3), false)));
    ASSERT_TRUE(write_file(pictures / "two.bmp", bmp_file(picture_holding("three", "four", 4))));
    ASSERT_TRUE(write_file(pictures / "notes.txt", text_bytes("Ceci n'est pas une image.\n")));
    bool chosen = false;
    {
        Actor user([&] { chosen = choose_file(open_title, several(pictures, c.chosen)); });
        click(IDC_FROM_FILE);
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(pictures.files(), c.files);
    EXPECT_TRUE(work.files().empty());
}

INSTANTIATE_TEST_SUITE_P(Choices, PictureSet, ::testing::ValuesIn(set_cases),
                         [](const ::testing::TestParamInfo<SetCase>& info) {
                             // gtest makes this part of the test's name, so the case names have to
                             // differ from each other and keep to letters and digits.
                             return std::string(info.param.name);
                         });

// ---- what the status line says of a report ----

RefusedFile refused(const char* name, CheckRefusal reason, std::vector<uint32_t> parts = {})
{
    RefusedFile file;
    file.name = name;
    file.reason = reason;
    file.missing_parts = std::move(parts);
    // A mixed-versions refusal gets two differing version values; with other reasons the list
    // stays empty.
    if (reason == CheckRefusal::versions_mixed)
        file.versions = {0x1111, 0x2222};
    return file;
}

struct ReportCase {
    const char* name;
    std::vector<std::string> written;
    std::vector<RefusedFile> refused_by_check;
    std::vector<MissingParts> parts_missing;
    std::vector<std::string> refused_paths;  // names the folder did not take
    // Only whether it is empty matters here: the test hands report_extraction a bool, not the
    // text.
    const char* password;
    std::string status;  // for a picture file "pic.png"
};

// The status spells out one problem and counts the others. In the mixed-versions case doc.bin is
// named, and x.txt with the refused notes.txt make the (+2). poem.txt, listed both by the check
// and among the missing parts, is one problem, so no (+1) follows it. Refused paths are shown
// without their folder.
const ReportCase report_cases[] = {
    {"WrongPasswordBesideTheCount",
     {"a.txt", "b.txt"},
     {refused("secret.txt", CheckRefusal::wrong_password)},
     {},
     {},
     "k",
     "2 fichier(s) extraits depuis pic.png - Mot de passe incorrect pour secret.txt"},
    {"DamagedAlone",
     {},
     {refused("secret.txt", CheckRefusal::damaged)},
     {},
     {},
     "",
     "secret.txt est ab\xEEm\xE9 : l'image a \xE9t\xE9 modifi\xE9"
     "e"},
    {"PartsMissingNamedOnceWhenTheCheckSaysSo",
     {},
     {refused("poem.txt", CheckRefusal::parts_missing, {2, 3})},
     {{"poem.txt", {2, 3}, false}},
     {},
     "",
     "poem.txt : il manque les parties 2, 3"},
    {"PartsMissingOfAnUncheckedFile",
     {"poem.txt"},
     {},
     {{"poem.txt", {1}, true}},
     {},
     "",
     "1 fichier(s) extraits depuis pic.png - poem.txt : il manque la partie 1"},
    {"VersionsMixedThenHowManyMore",
     {},
     {refused("doc.bin", CheckRefusal::versions_mixed), refused("x.txt", CheckRefusal::damaged)},
     {},
     {"C:\\out\\notes.txt"},
     "",
     "doc.bin : parties de 2 versions diff\xE9rentes (+2)"},
    {"CannotWrite",
     {},
     {},
     {},
     {"C:\\out\\notes.txt"},
     "",
     "Impossible d'\xE9"
     "crire notes.txt"},
    {"NothingAtAll", {}, {}, {}, {}, "k", none_with_password},
};

class StatusOfAReport : public ImageSources, public ::testing::WithParamInterface<ReportCase> {};

// Builds the report by hand and calls report_extraction directly, so no picture is read and the
// paths need not exist. This reaches combinations of refusals that would be laborious to plant in
// pictures.
TEST_P(StatusOfAReport, NamesTheFilesNotGivenWholeBesideTheCount)
{
    const ReportCase& c = GetParam();
    ExtractionReport report;
    report.files_written = c.written;
    report.refused_by_check = c.refused_by_check;
    report.parts_missing = c.parts_missing;
    for (const std::string& path : c.refused_paths) {
        RefusedName name;
        name.path = path;
        report.names_refused.push_back(name);
    }
    report_extraction(dialog, report, *c.password != '\0', "C:\\pics\\pic.png");
    EXPECT_EQ(status(), c.status);
}

INSTANTIATE_TEST_SUITE_P(Reports, StatusOfAReport, ::testing::ValuesIn(report_cases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ImageSources, CancellingTheOpenFileDialogChangesNothing)
{
    SetDlgItemTextA(dialog, IDC_STATUS, "before");
    // Setting "before" went through record_status as well, so it has to be dropped before the
    // click.
    history.clear();
    // Without this flag the test would also pass if the open-file dialog never appeared, as the
    // status would be untouched then too. It is set on the second thread and checked after the
    // Actor's block.
    bool found = false;
    {
        Actor user([&] {
            HWND open = wait_for_dialog(open_title);
            found = open != nullptr;
            if (open) {
                // Sends what the Cancel button would. Posting returns at once, so this thread does
                // not wait inside the dialog's closing; wait_until_gone does the waiting.
                PostMessageA(open, WM_COMMAND, IDCANCEL, 0);
                wait_until_gone(open);
            }
        });
        click(IDC_FROM_FILE);
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(status(), "before");
}

// The number of entries of combo box `id` once the dialog has filled it
// (it does so as it starts); 0 when it stays empty for 10 s.
LRESULT filled_count(HWND dialog, int id)
{
    const DWORD start = GetTickCount();
    LRESULT count = 0;
    // Both 0 and CB_ERR, which is -1, mean that there is nothing to read yet. The elapsed time is
    // an unsigned difference, so it stays right when the tick count wraps: from 0xFFFFFF00 to
    // 0x100 is 0x200, or 512 ms.
    while ((count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0)) <= 0 &&
           GetTickCount() - start < 10000)
        Sleep(20);
    return count;
}

TEST_F(ImageSources, OpenFileDialogOffersPicturesThenEveryFile)
{
    std::vector<std::string> choices;
    {
        Actor user([&] {
            // If the dialog is not found, `choices` stays empty and the comparison on the test's
            // thread reports the failure.
            HWND open = wait_for_dialog(open_title);
            if (!open)
                return;
            const int types = 0x470;  // the file-type box
            const LRESULT count = filled_count(open, types);
            for (LRESULT i = 0; i < count; ++i) {
                char text[256] = {};
                // CB_GETLBTEXT is not told the size of the buffer, so an entry has to fit in 255
                // characters and the terminator.
                SendDlgItemMessageA(open, types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                choices.push_back(text);
            }
            // Nothing is chosen, but the dialog has to be closed or the click below would never
            // return.
            PostMessageA(open, WM_COMMAND, IDCANCEL, 0);
            wait_until_gone(open);
        });
        click(IDC_FROM_FILE);
    }
    EXPECT_EQ(choices, (std::vector<std::string>{"Fichiers images", "Tous les fichiers"}));
}

// ---- clipboard source ----

// A 32-bit CF_DIB of the picture, rows top first or bottom first.
void put_picture_on_clipboard(HWND owner, const TestPicture& p, bool top_down)
{
    const size_t pixels = static_cast<size_t>(p.width) * p.height;
    // The clipboard takes movable memory. The pixels follow the header directly, since a 32-bit
    // BI_RGB bitmap has no colour table, and at four bytes a pixel the rows need no padding.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixels * 4);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
    std::memset(header, 0, sizeof *header);
    header->biSize = sizeof *header;
    header->biWidth = p.width;
    // In a DIB a negative height says that the first row stored is the top one; a positive height
    // means bottom first.
    header->biHeight = top_down ? -p.height : p.height;
    header->biPlanes = 1;
    header->biBitCount = 32;
    header->biCompression = BI_RGB;
    auto* out = reinterpret_cast<uint8_t*>(header + 1);
    for (int row = 0; row < p.height; ++row) {
        // With 90 rows stored bottom first, row 0 in memory takes source row 89 and row 89 takes
        // source row 0.
        const int source_row = top_down ? row : p.height - 1 - row;
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgb[(static_cast<size_t>(source_row) * p.width + x) * 3];
            uint8_t* o = &out[(static_cast<size_t>(row) * p.width + x) * 4];
            // A DIB stores blue, green, red, while the picture holds red, green, blue. The fourth
            // byte is unused in this format and is given a value other than zero, so the tests
            // also cover a bitmap where it is not blank.
            o[0] = px[2];
            o[1] = px[1];
            o[2] = px[0];
            o[3] = 0x55;
        }
    }
    GlobalUnlock(memory);
    // On failure ASSERT_TRUE leaves just this helper, not the test that called it.
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // From here on the system owns the memory, so it is not freed here.
    SetClipboardData(CF_DIB, memory);
    CloseClipboard();
}

void put_text_on_clipboard(HWND owner, const char* text)
{
    // The extra byte is for the terminator, which CF_TEXT needs to mark its end.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(memory)), text);
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

void empty_clipboard(HWND owner)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    CloseClipboard();
}

// The clipboard's picture as a reader sees it: the CF_DIB bytes.
std::vector<uint8_t> clipboard_dib(HWND owner)
{
    // Stays empty when the clipboard cannot be opened or holds no CF_DIB.
    std::vector<uint8_t> bytes;
    if (!OpenClipboard(owner))
        return bytes;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        const auto* p = static_cast<const uint8_t*>(GlobalLock(data));
        // Copied while the block is locked and the clipboard open, because the handle belongs to
        // the clipboard and must be neither kept nor freed. GlobalSize may exceed the size asked
        // for, which does no harm when two such copies are compared.
        bytes.assign(p, p + GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return bytes;
}

const std::vector<std::string> paste_progress = {
    "Convertion des pixels...", "Extraction depuis le presse papier...", "Attention extraction !"};

// A paste that gets as far as extracting shows the three progress texts first, then one result.
std::vector<std::string> paste_statuses(const std::string& result)
{
    std::vector<std::string> statuses = paste_progress;
    statuses.push_back(result);
    return statuses;
}

struct PasteCase {
    const char* name;
    bool top_down;
    const char* password;
    int count;
};

class ClipboardSource : public ImageSources, public ::testing::WithParamInterface<PasteCase> {};

// The DIB is read back before the paste, so the later comparison is between two readings of the
// clipboard and not with the bytes that were put there.
TEST_P(ClipboardSource, ExtractsIntoTheCurrentFolderAndLeavesTheClipboardAsItWas)
{
    const PasteCase& c = GetParam();
    put_picture_on_clipboard(dialog, picture_with_rects(), c.top_down);
    const std::vector<uint8_t> before = clipboard_dib(dialog);
    set_password(c.password);
    click(IDC_PASTE);
    EXPECT_EQ(history, paste_statuses(std::to_string(c.count) + pasted));
    expect_plain_files_in(work);
    if (c.count == 3) {
        EXPECT_EQ(read_file_or_empty(work / "gamma.txt"), text_bytes(gamma_text));
    }
    EXPECT_EQ(clipboard_dib(dialog), before);
    // Windows derives CF_BITMAP from the CF_DIB, so it is on offer though the test never put it
    // there.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, ClipboardSource,
                         ::testing::Values(PasteCase{"TopDown", true, "", 2},
                                           PasteCase{"BottomUp", false, "", 2},
                                           PasteCase{"TopDownWithPassword", true, "k", 3},
                                           PasteCase{"BottomUpWithPassword", false, "k", 3}),
                         [](const ::testing::TestParamInfo<PasteCase>& info) {
                             return std::string(info.param.name);
                         });

// The bytes of a PNG file under the registered format "PNG" (what Wine makes
// of an X clipboard holding image/png), with or without a bitmap beside it.
void put_png_on_clipboard(HWND owner, const std::vector<uint8_t>& png, const TestPicture* beside)
{
    if (beside)
        put_picture_on_clipboard(owner, *beside, true);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, png.size());
    std::memcpy(GlobalLock(memory), png.data(), png.size());
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenClipboard(owner));
    // With a bitmap beside it, put_picture_on_clipboard has already emptied the clipboard and
    // placed the DIB; emptying it again would throw that bitmap away.
    if (!beside)
        EmptyClipboard();
    SetClipboardData(RegisterClipboardFormatA("PNG"), memory);
    CloseClipboard();
}

struct PngPasteCase {
    const char* name;
    std::vector<uint8_t> png;
    bool bitmap_beside;  // a bitmap without rects, which is the one read
    std::vector<std::string> statuses;
};

// Keeps the first half, so the PNG signature is still there but the end of the file is not: it
// looks like a PNG until it is decoded.
std::vector<uint8_t> cut_short(std::vector<uint8_t> bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

class PngPaste : public ImageSources, public ::testing::WithParamInterface<PngPasteCase> {};

TEST_P(PngPaste, ExtractsFromThePngBytesOnlyWithoutABitmap)
{
    const PngPasteCase& c = GetParam();
    const TestPicture no_rects = noise_picture(120, 50, 9);
    put_png_on_clipboard(dialog, c.png, c.bitmap_beside ? &no_rects : nullptr);
    click(IDC_PASTE);
    EXPECT_EQ(history, c.statuses);
    // The expected result text also decides about the files: two extracted means alpha.txt and
    // beta.bin in `work`, and any other result means an empty folder.
    if (c.statuses.back() == std::string("2") + pasted)
        expect_plain_files_in(work);
    else
        EXPECT_TRUE(work.files().empty());
}

// In the case with a bitmap the PNG does hold rects, so the "none found" result shows that the
// bitmap was the one read. The two broken PNGs stop after the first progress text, before any
// extraction is announced.
INSTANTIATE_TEST_SUITE_P(
    Clipboard, PngPaste,
    ::testing::Values(PngPasteCase{"Alone", png_file(picture_with_rects(), false), false,
                                   paste_statuses(std::string("2") + pasted)},
                      PngPasteCase{"WithAlpha", png_file(picture_with_rects(), true), false,
                                   paste_statuses(std::string("2") + pasted)},
                      PngPasteCase{"BesideABitmapThatWins", png_file(picture_with_rects(), false),
                                   true, paste_statuses(none_no_password)},
                      PngPasteCase{"CutShort",
                                   cut_short(png_file(picture_with_rects(), false)),
                                   false,
                                   {"Convertion des pixels...",
                                    "Echec de la r\xE9"
                                    "cuperation des donn\xE9"
                                    "es du presse papier"}},
                      PngPasteCase{"NotAPicture",
                                   std::vector<uint8_t>(64, 'x'),
                                   false,
                                   {"Convertion des pixels...",
                                    "Echec de la r\xE9"
                                    "cuperation des donn\xE9"
                                    "es du presse papier"}}),
    [](const ::testing::TestParamInfo<PngPasteCase>& info) {
        return std::string(info.param.name);
    });

// Names as pictures store them: UTF-8 (the tools, and pictures made on
// Linux before) or Windows-1252 (pictures made on Windows). Each is created
// under its own characters, whatever the program's code page can spell.
TEST_F(ImageSources, CreatesEveryStoredNameWithItsOwnCharacters)
{
    struct Named {
        std::string stored;
        std::wstring created;
    };
    // The first three names are UTF-8, where C3 A9 is one é. In the last, E9 is followed by a
    // space and E8 by an "m"; neither can continue a UTF-8 sequence, so the name can only be read
    // as Windows-1252.
    const std::vector<Named> names = {
        {"r\xC3\xA9sum\xC3\xA9 \xC3\xA9t\xC3\xA9.txt", L"r\u00E9sum\u00E9 \u00E9t\u00E9.txt"},
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt",
         L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC.txt"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", L"\u65E5\u672C.txt"},
        {"caf\xE9 cr\xE8me.txt", L"caf\u00E9 cr\u00E8me.txt"},
    };
    TestPicture p = noise_picture(200, 90, 11);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string text = "file " + std::to_string(i);
        // Steps of 48 leave 8 columns between rects 40 wide: they start at 4, 52, 100 and 148, and
        // the last ends at 187, inside the 200.
        lay_rect(p, {4 + 48 * static_cast<int>(i), 4, 40, rect_height_for(40, text.size()),
                     names[i].stored, text_bytes(text), flag_version_1});
    }
    put_picture_on_clipboard(dialog, p, true);
    click(IDC_PASTE);
    EXPECT_EQ(status(), "4" + std::string(pasted));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::wstring path =
            std::wstring(work.path().begin(), work.path().end()) + L"\\" + names[i].created;
        EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES)
            << "no file for stored name " << i;
    }
    // Together with the lookups above, this rules out a further file made under a misspelt name.
    EXPECT_EQ(work.files().size(), names.size());
}

TEST_F(ImageSources, PasteWithoutAPictureSaysSoAndTouchesNothing)
{
    const std::string no_picture = "Il n'y a pas d'image dans le presse papier !!!";
    empty_clipboard(dialog);
    click(IDC_PASTE);
    put_text_on_clipboard(dialog, "juste du texte");
    click(IDC_PASTE);
    // Just one text for each paste: without a picture none of the progress texts appear.
    EXPECT_EQ(history, (std::vector<std::string>{no_picture, no_picture}));
    // The text is read back after the paste to see that it is still on the clipboard.
    ASSERT_TRUE(OpenClipboard(dialog));
    HANDLE text = GetClipboardData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "juste du texte");
    GlobalUnlock(text);
    CloseClipboard();
}

TEST_F(ImageSources, PasteOfAPictureWithoutRects)
{
    put_picture_on_clipboard(dialog, noise_picture(120, 50, 9), true);
    click(IDC_PASTE);
    set_password("x");
    click(IDC_PASTE);
    // The picture stays on the clipboard between the two pastes, so the history holds two full
    // runs of four texts, which differ in their last one.
    std::vector<std::string> expected = paste_statuses(none_no_password);
    const std::vector<std::string> second = paste_statuses(none_with_password);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(history, expected);
    EXPECT_TRUE(work.files().empty());
}

TEST_F(ImageSources, PasteWhileAnotherWindowHoldsTheClipboardOpen)
{
    put_picture_on_clipboard(dialog, picture_with_rects(), true);
    // Both events are manual-reset and start unset: `opened` tells the test that the clipboard is
    // held, `release` tells the holder to let go.
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        // The window is made on the holder's thread because DestroyWindow works only on the thread
        // that created it. OpenClipboard with this window makes later attempts by other windows
        // fail until CloseClipboard.
        HWND owner = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        OpenClipboard(owner);
        SetEvent(opened);
        // The limit of 10 s keeps the thread from holding the clipboard for good if the test never
        // gets to SetEvent.
        WaitForSingleObject(release, 10000);
        CloseClipboard();
        DestroyWindow(owner);
    });
    WaitForSingleObject(opened, 10000);
    click(IDC_PASTE);
    // Comes before the join, which would otherwise wait until the holder's 10 s ran out. The
    // handles are closed only after the join, as the holder still uses them until then.
    SetEvent(release);
    holder.join();
    EXPECT_EQ(history, (std::vector<std::string>{"L'acc\xE9s au presse papier est impossible !"}));
    EXPECT_TRUE(work.files().empty());
    CloseHandle(opened);
    CloseHandle(release);
}

}  // namespace

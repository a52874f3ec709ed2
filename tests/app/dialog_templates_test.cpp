// Reads the program's resources back from the module they are linked into:
// the dialog templates field by field, the icons, the manifest, the version
// texts and the data resources.
#include "shared/resource_ids.h"
#include "gravulon_version.h"
#include "tests/app/window_driver.h"
#include "tests/support/file_bytes.h"
#include "tests/support/version_resource.h"
#include "tests/support/wine_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// ---- decoding of an extended dialog template, by byte offset ----

struct TemplateReader {
    const uint8_t* base;
    size_t at;

    uint16_t u16()
    {
        // The low byte comes first. The bytes are promoted to int before the shift, so 0x34, 0x12
        // gives 0x1234.
        uint16_t v = base[at] | base[at + 1] << 8;
        at += 2;
        return v;
    }
    uint32_t u32()
    {
        // The low half is read in a statement of its own: the two operands of | may be evaluated
        // in either order, and each u16() moves the position.
        uint32_t lo = u16();
        return lo | static_cast<uint32_t>(u16()) << 16;
    }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    // Rounds the offset up to a multiple of four, counted from the start of the resource: 5
    // becomes 8, and 8 stays 8.
    void align4() { at = (at + 3) & ~static_cast<size_t>(3); }

    // A UTF-16 text, ended by a zero, read back as Windows-1252.
    std::string text()
    {
        std::wstring wide;
        for (uint16_t c = u16(); c != 0; c = u16())
            wide.push_back(static_cast<wchar_t>(c));
        // A length of zero is an error to WideCharToMultiByte, so the empty text is answered here.
        // Its terminator has been consumed by then.
        if (wide.empty())
            return "";
        // With an explicit length the conversion writes no terminator. The zeroed buffer, with its
        // last byte held back from the call, supplies it; at most 1023 bytes fit.
        char out[1024] = {};
        WideCharToMultiByte(1252, 0, wide.c_str(), static_cast<int>(wide.size()), out,
                            sizeof out - 1, nullptr, nullptr);
        return out;
    }
    // Zero for none, 0xFFFF then an ordinal, or a text.
    std::string text_or_ordinal()
    {
        // Looks at the first unit without moving on, because text() must read it again as its
        // first character. A zero here also goes to text(), which consumes it and returns "".
        const uint16_t first = base[at] | base[at + 1] << 8;
        if (first == 0xFFFF) {
            u16();
            // The '#' keeps an ordinal apart from a text: ordinal 2 comes back as "#2".
            return "#" + std::to_string(u16());
        }
        return text();
    }
};

// Brings both spellings of a window class to one form. A template may store a predefined class as
// an ordinal (128 is the button) or by name, and class names ignore case, so "Button" and "#128"
// both become "BUTTON".
std::string class_name(std::string raw)
{
    if (raw == "#128")
        return "BUTTON";
    if (raw == "#129")
        return "EDIT";
    if (raw == "#130")
        return "STATIC";
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a Windows-1252 letter above 0x7F would be where char is signed.
    for (char& c : raw)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return raw;
}

// One control as decoded, and also one row of the expected tables. Those tables fill it by
// position, so reordering the fields silently changes what they mean. Positions and sizes are in
// dialog units, not pixels.
struct Control {
    uint32_t ex_style, style;
    int16_t x, y, cx, cy;
    int32_t id;
    std::string cls, text;
};

// The header of a template and its controls in stored order. menu and cls are "" when the template
// names none.
struct Dialog {
    uint32_t ex_style, style;
    int16_t x, y, cx, cy;
    std::string menu, cls, caption;
    uint16_t point_size, weight;
    uint8_t italic, charset;
    std::string font;
    std::vector<Control> controls;
};

// Walks the template front to back. Nothing in it can be found without reading what comes before,
// since the texts vary in length, so the reads must stay in this order. A missing resource is
// reported and gives an empty Dialog, and the caller's checks then fail without a null pointer
// being read.
Dialog read_dialog(int id)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_DIALOG);
    EXPECT_NE(found, nullptr) << "dialog " << id;
    Dialog d{};
    if (!found)
        return d;
    TemplateReader r{static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found))), 0};
    // These two words tell an extended template from the older layout, which starts with the
    // style. The offsets that follow hold for the extended form.
    EXPECT_EQ(r.u16(), 1) << "extended template version";
    EXPECT_EQ(r.u16(), 0xFFFF) << "extended template signature";
    r.u32();  // help id
    d.ex_style = r.u32();
    d.style = r.u32();
    const uint16_t count = r.u16();
    d.x = r.s16();
    d.y = r.s16();
    d.cx = r.s16();
    d.cy = r.s16();
    d.menu = r.text_or_ordinal();
    d.cls = r.text_or_ordinal();
    d.caption = r.text();
    // The font fields are present only in a template with DS_SETFONT. The tests here expect a font
    // in each of the three dialogs; without one these reads would run into the first control.
    d.point_size = r.u16();
    d.weight = r.u16();
    d.italic = r.base[r.at++];
    d.charset = r.base[r.at++];
    d.font = r.text();
    for (uint16_t i = 0; i < count; ++i) {
        // Every control record starts on a four-byte boundary, while the text or data before it
        // can end anywhere. Without this step the second and later controls would be misread.
        r.align4();
        Control c{};
        r.u32();  // help id
        c.ex_style = r.u32();
        c.style = r.u32();
        c.x = r.s16();
        c.y = r.s16();
        c.cx = r.s16();
        c.cy = r.s16();
        // Ids are 32 bits wide in an extended template. The labels store 0xFFFFFFFF, which the
        // cast turns into the -1 of the tables.
        c.id = static_cast<int32_t>(r.u32());
        c.cls = class_name(r.text_or_ordinal());
        c.text = r.text_or_ordinal();
        // The count of creation data bytes that follow the control. They are skipped unread so
        // that the next record is found.
        const uint16_t extra = r.u16();
        r.at += extra;
        d.controls.push_back(c);
    }
    return d;
}

// Compares the controls by position, so the order in the template is checked along with the
// values. WS_CHILD and WS_VISIBLE are added to the expected style here, which is why the tables
// leave them out.
void expect_controls(const Dialog& d, const std::vector<Control>& expected)
{
    // Stops this function when the counts differ, because the loop indexes both lists with one
    // counter. The calling test carries on.
    ASSERT_EQ(d.controls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Control& e = expected[i];
        const Control& c = d.controls[i];
        // Adds the control's index and expected text to any failure below, which would otherwise
        // show just two numbers.
        SCOPED_TRACE("control " + std::to_string(i) + " (" + e.text + ")");
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.cls, e.cls);
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.style, e.style | WS_CHILD | WS_VISIBLE) << std::hex << c.style;
        EXPECT_EQ(c.ex_style, e.ex_style) << std::hex << c.ex_style;
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.cx, e.cx);
        EXPECT_EQ(c.cy, e.cy);
    }
}

TEST(MainDialogTemplate, HasTheFrameStyleAndFont)
{
    const Dialog d = read_dialog(IDD_MAIN);
    // The whole style word is compared, so an added or lost bit fails. The hex output makes the
    // differing bit easy to find.
    EXPECT_EQ(d.style, 0x90C80860u) << std::hex << d.style;
    EXPECT_EQ(d.ex_style, 0u);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.cx, 180);
    EXPECT_EQ(d.cy, 220);
    EXPECT_EQ(d.menu, "");
    EXPECT_EQ(d.cls, "");
    EXPECT_EQ(d.caption, "");
    EXPECT_EQ(d.font, "Comic Sans MS");
    EXPECT_EQ(d.point_size, 9);
    EXPECT_EQ(d.weight, 0);
    EXPECT_EQ(d.italic, 0);
    EXPECT_EQ(d.charset, 1);
}

// The order of controls in a template is the order in which Tab visits them, so moving a row here
// states a change in keyboard behaviour.
TEST(MainDialogTemplate, HoldsEveryControlInTabOrder)
{
    const Dialog d = read_dialog(IDD_MAIN);
    // Texts are Windows-1252 bytes. "Imp \xE9" is cut before "cran" because a hex escape takes in
    // all hex digits that follow, and c is one. "crypt\xE9)" needs no cut, since a bracket ends
    // the escape.
    expect_controls(
        d,
        {
            {0, BS_GROUPBOX, 5, 100, 170, 85, 201, "BUTTON", "ZED KR404 PRO RELEASE : Gravulon"},
            {WS_EX_STATICEDGE, SS_LEFT | SS_NOTIFY, 5, 5, 170, 90, 200, "STATIC", ""},
            {0, SS_LEFT | WS_GROUP, 12, 112, 150, 12, -1, "STATIC", "Mot de passe (Si crypt\xE9)"},
            {WS_EX_CLIENTEDGE, ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP, 10, 121, 160, 12, 202,
             "EDIT", ""},
            {0, SS_LEFT | WS_GROUP, 15, 136, 150, 12, -1, "STATIC",
             "Imp \xE9"
             "cran (ou copier l'image) puis :"},
            {0, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 145, 160, 12, 406, "BUTTON", "Coller !"},
            {0, SS_LEFT | WS_GROUP, 15, 162, 150, 12, -1, "STATIC", "M\xE9thode plus classique..."},
            {0, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 170, 160, 12, 402, "BUTTON",
             "Extraire depuis un Fichier"},
            {WS_EX_STATICEDGE, SS_CENTER | SS_NOPREFIX, 5, 190, 170, 10, 205, "STATIC", ""},
            {0, BS_PUSHBUTTON | WS_TABSTOP, 121, 205, 54, 12, 401, "BUTTON", " H\xE9ros du jour"},
            {0, BS_PUSHBUTTON | WS_TABSTOP, 63, 205, 54, 12, 403, "BUTTON", " Enigme"},
            {0, BS_PUSHBUTTON | WS_TABSTOP, 5, 205, 54, 12, 400, "BUTTON", " Quitter"},
        });
}

// Compared byte for byte with what TemplateReader::text() converts back. The literal is cut after
// \xE7 because the next letter, a, is a hex digit and would join the escape.
const char* const credits_text =
    "Pour plus de puissance \xE9lectrique :\n"
    "Votez ZED KR404 !!! =D\n"
    "Un programme qui transforme des images en programmes\n"
    "Si \xE7"
    "a ce n'est pas merveilleux !\n"
    "\n"
    "Et n'oubliez pas les h\xE9ros du jour sont : \n"
    " <:Rotwang:> pour le code de cette merveille\n"
    " <:Mandrel:> pour cette merveille de musique\n"
    "ZED KR404 : C'est merveilleux\x99 !!!";

TEST(VoteDialogTemplate, IsAnOverlappedWindowWithoutCloseBox)
{
    const Dialog d = read_dialog(IDD_VOTE);
    EXPECT_EQ(d.style, 0x00800840u) << std::hex << d.style;
    EXPECT_EQ(d.ex_style, 0u);
    EXPECT_EQ(d.cx, 200);
    EXPECT_EQ(d.cy, 130);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.menu, "");
    EXPECT_EQ(d.cls, "");
    EXPECT_EQ(d.caption, "");
    EXPECT_EQ(d.font, "Comic Sans MS");
    EXPECT_EQ(d.point_size, 10);
    EXPECT_EQ(d.weight, 0);
    EXPECT_EQ(d.italic, 0);
    EXPECT_EQ(d.charset, 1);
}

TEST(VoteDialogTemplate, HoldsTheChipTheCreditsAndTwoButtons)
{
    const Dialog d = read_dialog(IDD_VOTE);
    // The first row's text is "#2", an ordinal: the picture control names icon IDI_CHIP_VOTE where
    // another control has its caption.
    expect_controls(
        d, {
               {0, SS_ICON, 5, 5, 32, 32, -1, "STATIC", "#2"},
               {0, SS_LEFT | WS_GROUP, 32, 5, 163, 110, -1, "STATIC", credits_text},
               {0, BS_DEFPUSHBUTTON | WS_TABSTOP, 25, 100, 57, 12, 404, "BUTTON", " Ok je vote !"},
               {0, BS_PUSHBUTTON | WS_TABSTOP, 105, 100, 57, 12, 405, "BUTTON", " Non jamais !"},
           });
}

TEST(RiddleDialogTemplate, IsACentredPopupWithTheBookFont)
{
    const Dialog d = read_dialog(IDD_RIDDLE);
    EXPECT_EQ(d.style,
              static_cast<uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_SETFONT))
        << std::hex << d.style;
    EXPECT_EQ(d.ex_style, 0u);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.cx, 180);
    EXPECT_EQ(d.cy, 65);
    EXPECT_EQ(d.menu, "");
    EXPECT_EQ(d.cls, "");
    EXPECT_EQ(d.caption, "") << "the caption is set when the riddle opens";
    EXPECT_EQ(d.font, "Palatino Linotype");
    EXPECT_EQ(d.point_size, 9);
    EXPECT_EQ(d.weight, 0);
    EXPECT_EQ(d.italic, 0);
    EXPECT_EQ(d.charset, 1);
}

TEST(RiddleDialogTemplate, HoldsTheQuestionTheAnswerFieldAndTwoButtons)
{
    const Dialog d = read_dialog(IDD_RIDDLE);
    // The first row's icon, "#32514", lies outside the program's own icon ids, 1 to 8. Button 406
    // is the answer button here, though the main dialog uses the same number for "Coller !".
    expect_controls(
        d, {
               {0, SS_ICON, 5, 5, 32, 32, -1, "STATIC", "#32514"},
               {0, SS_LEFT | WS_GROUP, 32, 5, 150, 10, -1, "STATIC",
                "Quel est le nom original de cette musique ?"},
               {0, SS_LEFT | WS_GROUP, 32, 15, 150, 10, -1, "STATIC", "(Wikipedia safe)"},
               {WS_EX_CLIENTEDGE, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 15, 28, 140, 12, 206,
                "EDIT", ""},
               {0, BS_DEFPUSHBUTTON | WS_TABSTOP, 22, 45, 87, 12, 406, "BUTTON",
                " Je connais la r\xE9ponse !"},
               {0, BS_PUSHBUTTON | WS_TABSTOP, 122, 45, 25, 12, 407, "BUTTON", " lol"},
           });
}

// ---- icons ----

struct IconCase {
    int id;
    int width;
    int height;
};

// Follows the two steps Windows stores an icon in: the group resource under the icon's id lists
// the images, and its entry gives the id of the RT_ICON resource with the picture itself.
TEST(Icons, EachIsOnePngCompressed32BitImageOfItsSize)
{
    const IconCase icons[] = {{1, 64, 64}, {2, 64, 64}, {3, 15, 15}, {4, 15, 15},
                              {5, 15, 15}, {6, 16, 29}, {7, 15, 15}, {8, 32, 32}};
    for (const IconCase& icon : icons) {
        SCOPED_TRACE("icon " + std::to_string(icon.id));
        HRSRC group = FindResourceA(nullptr, MAKEINTRESOURCEA(icon.id), RT_GROUP_ICON);
        ASSERT_NE(group, nullptr);
        const auto* dir = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, group)));
        // The image count is at bytes 4 and 5. The checks below read just the first entry, so a
        // count other than one ends the test.
        ASSERT_EQ(dir[4] | dir[5] << 8, 1) << "one image";
        // GRPICONDIRENTRY at 6: width, height, colours, reserved, planes, bit count, size, id.
        EXPECT_EQ(dir[6], icon.width);
        EXPECT_EQ(dir[7], icon.height);
        // The entry starts at 6; four single bytes and the two-byte planes put the bit count at
        // 12. The four-byte size follows at 14, which puts the image id at 18.
        EXPECT_EQ(dir[12] | dir[13] << 8, 32);
        const int image_id = dir[18] | dir[19] << 8;
        HRSRC image = FindResourceA(nullptr, MAKEINTRESOURCEA(image_id), RT_ICON);
        ASSERT_NE(image, nullptr);
        const auto* png = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, image)));
        // A PNG file opens with the byte 0x89 and then the letters "PNG", hence the offset of one.
        // An uncompressed icon image would start with a bitmap header instead.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(png) + 1, 3), "PNG");
        // Finding the signature does not prove the picture decodes, so the system is asked to load
        // it too. The handle is not shared (no LR_SHARED) and must be destroyed below.
        HANDLE loaded = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon.id), IMAGE_ICON,
                                   icon.width, icon.height, LR_DEFAULTCOLOR);
        EXPECT_NE(loaded, nullptr) << "the system reads the PNG image";
        if (loaded)
            DestroyIcon(static_cast<HICON>(loaded));
    }
}

// ---- manifest, version, data ----

std::string resource_text(LPCSTR name, LPCSTR type)
{
    // A null module means the running executable, so the resources must be linked into the test
    // program itself. A missing resource gives "", which fails the callers' comparisons with
    // expected contents.
    HRSRC found = FindResourceA(nullptr, name, type);
    if (!found)
        return "";
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    // The length comes from SizeofResource because resource data has no terminator and the binary
    // assets may contain zero bytes.
    return std::string(bytes, SizeofResource(nullptr, found));
}

TEST(Manifest, AsksForCommonControls6AsInvokerWithoutUiAccess)
{
    // Id 1 is where Windows looks for the manifest of an executable.
    const std::string manifest = resource_text(MAKEINTRESOURCEA(1), RT_MANIFEST);
    // Each part is searched for separately in the raw text, so attribute order does not matter,
    // but the quotes and spacing do.
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
                             "processorArchitecture=\"*\"", "language=\"*\"", "level=\"asInvoker\"",
                             "uiAccess=\"false\""})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

TEST(VersionResource, NamesTheProductItsMakersAndTheProjectVersion)
{
    const VersionResource version = read_version_resource(module_path(nullptr));
    ASSERT_TRUE(version.loaded());
    EXPECT_EQ(version.text("ProductName"), "Gravulon");
    EXPECT_EQ(version.text("CompanyName"), "ZED KR404");
    EXPECT_NE(version.text("LegalCopyright").find("Rotwang"), std::string::npos);
    EXPECT_NE(version.text("LegalCopyright").find("Mandrel"), std::string::npos);
    const std::string project_version = GRAVULON_VERSION ".0";
    EXPECT_EQ(version.file_version_numbers(), project_version);
    EXPECT_EQ(version.text("FileVersion"), project_version);
    EXPECT_EQ(version.text("ProductVersion"), project_version);
}

// Compares the linked data with the files in the source tree, byte for byte. It needs
// GRAVULON_SOURCE_DIR in the environment and fails at once without it.
TEST(DataResources, HoldTheAssetFilesUnderTheNamedTypeRcData)
{
    const char* source = std::getenv("GRAVULON_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const struct {
        int id;
        const char* file;
    } assets[] = {{IDR_MUSIC, "music.xm"}, {IDR_LOGO, "logo.dds"}, {IDR_FONT, "font.png"}};
    for (const auto& asset : assets) {
        const std::vector<uint8_t> bytes =
            read_file_or_empty(wine_path(std::string(source) + "/app/resources/" + asset.file));
        const std::string file(bytes.begin(), bytes.end());
        // A file that is absent reads as empty, so this asset is passed over with a printed note
        // and the others are still compared.
        if (file.empty()) {
            std::printf("app/resources/%s is not there yet\n", asset.file);
            continue;
        }
        EXPECT_EQ(resource_text(MAKEINTRESOURCEA(asset.id), "RC_DATA"), file) << asset.file;
        // "RC_DATA" is a type with a name, RT_RCDATA a numbered one. A lookup must use the name;
        // this check fails if the resource script switches to the built-in type.
        EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(asset.id), RT_RCDATA), nullptr)
            << "not the numeric RCDATA type";
    }
}

}  // namespace

// The desktop program as a person on Linux meets it: started in the prefix
// scripts/run-desktop makes, with openbox managing its windows (the test runs
// through tests/e2e/under_window_manager). Judged by root-window screenshots:
// the display animates in the dialog, and again once the vote dialog has
// been closed; every text of the three dialogs shows whole.
#include "shared/resource_ids.h"
#include "tests/e2e/program_scenario.h"
#include "tests/e2e/screen_pictures.h"

#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* vote_title = "Votez ZED KR404 !!!";
constexpr const char* riddle_title = "Enigme ={)";

// The two screenshots of expect_animation, saved under `name`.
void expect_animation_seen(HWND display, const std::string& name)
{
    const RECT view = client_on_screen(display);
    const TestPicture first = screenshot_once_drawn(view);
    Sleep(500);
    const TestPicture second = root_window_screenshot();
    ASSERT_FALSE(first.rgb.empty()) << "no screenshot of the root window";
    ASSERT_FALSE(second.rgb.empty());
    save_screenshot(first, name);
    save_screenshot(second, name + "-half-a-second-later");
    expect_animation(first, second, view, name);
}

using UnderAWindowManager = ProgramScenario;

TEST_F(UnderAWindowManager, AnimatesInTheDialogAndAgainAfterTheVoteDialog)
{
    start_program();
    expect_animation_seen(program.display(), "openbox-start-up");

    program.click(IDC_HEROES);
    HWND vote = wait_for_window(program.process_id(), "#32770", vote_title);
    ASSERT_NE(vote, nullptr);
    // While the dialog's own loop runs no frame is drawn, but the part of the
    // view it leaves uncovered keeps the last frame, not black.
    RECT covered{};
    GetWindowRect(vote, &covered);
    const RECT view = client_on_screen(program.display());
    RECT uncovered = view;
    if (covered.top > view.top && covered.top < view.bottom)
        uncovered.bottom = covered.top;
    ASSERT_GT(uncovered.bottom - uncovered.top, 20) << "the vote dialog covers the whole view";
    const TestPicture with_vote = screenshot_once_drawn(uncovered);
    save_screenshot(with_vote, "openbox-vote-dialog");
    EXPECT_GT(colours_inside(with_vote, uncovered), 500u)
        << "the view is blank behind the vote dialog";
    click_button(GetDlgItem(vote, IDC_VOTE_YES));
    EXPECT_TRUE(answer_box(program.process_id(), "Merci !").found);
    EXPECT_TRUE(window_gone(vote));
    wait_for_view_to_change(client_on_screen(program.display()));
    expect_animation_seen(program.display(), "openbox-after-the-vote-dialog");
    quit_program();
}

// ---- whole texts ----

struct DialogFont {
    const char* face;
    int points;
};

// The pixels the image beside each button's text takes (the icons each
// dialog loads), by control id.
using ImageWidths = std::map<int, int>;
const ImageWidths main_images = {
    {IDC_PASTE, 32}, {IDC_FROM_FILE, 32}, {IDC_RIDDLE, 15}, {IDC_HEROES, 16}, {IDC_QUIT, 18}};
const ImageWidths vote_images = {{IDC_VOTE_YES, 15}, {IDC_VOTE_NO, 15}};
const ImageWidths riddle_images = {{IDC_KNOW_ANSWER, 15}, {IDC_LOL, 15}};

int image_width(const ImageWidths& images, int id)
{
    const auto found = images.find(id);
    return found == images.end() ? 0 : found->second;
}

std::string class_of(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

BOOL CALLBACK collect_child(HWND child, LPARAM children)
{
    reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
    return TRUE;
}

// Each label, group title and button of `dialog` against the room its
// control gives, measured in the dialog's font as this prefix draws it.
void expect_texts_whole(HWND dialog, const DialogFont& font, const ImageWidths& images,
                        const std::string& dialog_name)
{
    HDC dc = GetDC(nullptr);
    HFONT measured =
        CreateFontA(-MulDiv(font.points, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL,
                    FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, font.face);
    HGDIOBJ previous = SelectObject(dc, measured);
    std::vector<HWND> children;
    EnumChildWindows(dialog, collect_child, reinterpret_cast<LPARAM>(&children));
    int measured_texts = 0;
    for (HWND child : children) {
        const std::string text = window_text(child);
        const std::string kind = class_of(child);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (text.empty() || (kind != "Static" && kind != "Button") ||
            (kind == "Static" && (style & SS_ICON)))
            continue;
        // What the dialog's client area leaves visible of the control.
        RECT room{}, dialog_area{}, shown{};
        GetWindowRect(child, &room);
        GetClientRect(dialog, &dialog_area);
        MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&dialog_area), 2);
        IntersectRect(&shown, &room, &dialog_area);
        OffsetRect(&shown, -room.left, -room.top);
        room = shown;
        RECT need{0, 0, room.right, 0};
        const bool several_lines = text.find('\n') != std::string::npos;
        DrawTextA(dc, text.c_str(), -1, &need,
                  DT_CALCRECT | (several_lines ? DT_WORDBREAK : DT_SINGLELINE));
        const bool group = kind == "Button" && (style & BS_TYPEMASK) == BS_GROUPBOX;
        // A push button's edge and focus frame take 3 pixels a side; a group
        // box's title starts 8 pixels in.
        const int margin = kind == "Static" ? 0 : group ? 16 : 6;
        const int width = need.right + margin + image_width(images, GetDlgCtrlID(child));
        SCOPED_TRACE(dialog_name + ": \"" + text + "\"");
        EXPECT_LE(width, room.right) << "the text is cut";
        if (several_lines) {
            EXPECT_LE(need.bottom, room.bottom) << "the last lines are cut";
        }
        ++measured_texts;
    }
    EXPECT_GT(measured_texts, 1) << dialog_name;
    SelectObject(dc, previous);
    DeleteObject(measured);
    ReleaseDC(nullptr, dc);
}

TEST_F(UnderAWindowManager, ShowsEveryTextOfTheThreeDialogsWhole)
{
    start_program();
    Sleep(300);
    save_screenshot(root_window_screenshot(), "openbox-main-dialog");
    expect_texts_whole(program.main(), {"Comic Sans MS", 9}, main_images, "main dialog");

    program.click(IDC_HEROES);
    HWND vote = wait_for_window(program.process_id(), "#32770", vote_title);
    ASSERT_NE(vote, nullptr);
    Sleep(300);
    save_screenshot(root_window_screenshot(), "openbox-vote-dialog-texts");
    expect_texts_whole(vote, {"Comic Sans MS", 10}, vote_images, "vote dialog");
    click_button(GetDlgItem(vote, IDC_VOTE_YES));
    answer_box(program.process_id(), "Merci !");
    ASSERT_TRUE(window_gone(vote));

    program.click(IDC_RIDDLE);
    HWND riddle = wait_for_window(program.process_id(), "#32770", riddle_title);
    ASSERT_NE(riddle, nullptr);
    Sleep(300);
    save_screenshot(root_window_screenshot(), "openbox-riddle-dialog");
    expect_texts_whole(riddle, {"Palatino Linotype", 9}, riddle_images, "riddle dialog");
    PostMessageA(riddle, WM_CLOSE, 0, 0);
    window_gone(riddle);
    quit_program();
}

}  // namespace

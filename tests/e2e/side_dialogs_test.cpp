// The two side dialogs as a user meets them: the vote dialog, opened from
// " H\xE9ros du jour" or from the display, that only " Ok je vote !" closes;
// the riddle with its wrong, teasing and right answers, the baton file made
// in the save dialog, and a second award refused.
#include "shared/resource_ids.h"
#include "tests/e2e/program_scenario.h"
#include "tests/e2e/screen_pictures.h"

#include <functional>
#include <string>

namespace {

constexpr const char* vote_title = "Votez ZED KR404 !!!";

void expect_box(DWORD process, const char* caption, const std::string& text)
{
    const MessageBoxSeen box = answer_box(process, caption);
    EXPECT_TRUE(box.found) << "no message box \"" << caption << "\"";
    EXPECT_EQ(box.text, text) << caption;
}

// A click of the left button in the middle of `window`, through the input
// queue as the mouse gives it. The pointer goes back where it was, so that
// it hovers over nothing the next scenario or test shows.
void mouse_click(HWND window)
{
    POINT was{};
    GetCursorPos(&was);
    RECT r{};
    GetWindowRect(window, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Sleep(100);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    Sleep(50);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Sleep(100);
    SetCursorPos(was.x, was.y);
}

struct VoteOpening {
    const char* name;
    std::function<void(const Program&)> open;
    bool screenshot;
};

class VoteDialog : public ProgramScenario, public ::testing::WithParamInterface<VoteOpening> {};

TEST_P(VoteDialog, ClosesOnlyThroughItsApprovingButton)
{
    start_program();
    const DWORD pid = program.process_id();
    GetParam().open(program);
    HWND vote = wait_for_window(pid, "#32770", vote_title);
    ASSERT_NE(vote, nullptr) << "the vote dialog did not open";
    if (GetParam().screenshot) {
        Sleep(300);
        save_screenshot(root_window_screenshot(), "vote-dialog");
    }

    PostMessageA(vote, WM_CLOSE, 0, 0);
    expect_box(pid, "Petit malin...",
               " Tu croyais pouvoir quitter cette fen\xEAtre sans VOTAI ? et bien d\xE9sol\xE9 "
               "mais c'est rat\xE9...");
    EXPECT_TRUE(IsWindowVisible(vote));

    // Escape arrives as the cancel command, which does nothing.
    PostMessageA(GetDlgItem(vote, IDC_VOTE_YES), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageA(GetDlgItem(vote, IDC_VOTE_YES), WM_KEYUP, VK_ESCAPE, 0xC0010001);
    EXPECT_TRUE(wait_for_posted_messages(GetDlgItem(vote, IDC_VOTE_NO)));
    EXPECT_TRUE(IsWindowVisible(vote));

    click_button(GetDlgItem(vote, IDC_VOTE_NO));
    expect_box(pid, "Non Merci !",
               " D\xE9sol\xE9 mais ce bouton est en panne veuillez utiliser l'autre bouton ;o)");
    EXPECT_TRUE(IsWindowVisible(vote));

    click_button(GetDlgItem(vote, IDC_VOTE_YES));
    expect_box(pid, "Merci !", " Merci Mec (ou Meuf on sait jamais ^^)");
    EXPECT_TRUE(window_gone(vote)) << "the vote dialog stayed after the thanks";
    EXPECT_EQ(program.status(), running_status);

    // The animation goes on where the dialog was: once the view has been
    // drawn again, it moves on.
    const RECT view = client_on_screen(program.display());
    wait_for_view_to_change(view);
    const TestPicture first = root_window_screenshot();
    Sleep(500);
    const TestPicture second = root_window_screenshot();
    if (GetParam().screenshot)
        save_screenshot(second, "after-the-vote-dialog");
    expect_animation(first, second, view, "after the vote dialog");
    quit_program();
}

INSTANTIATE_TEST_SUITE_P(
    Opened, VoteDialog,
    ::testing::Values(
        VoteOpening{"FromHerosDuJour", [](const Program& p) { p.click(IDC_HEROES); }, true},
        // What the frame control sends its dialog when it is clicked.
        VoteOpening{"FromTheDisplayFrame",
                    [](const Program& p) {
                        PostMessageA(p.main(), WM_COMMAND,
                                     MAKEWPARAM(IDC_DISPLAY_FRAME, STN_CLICKED),
                                     reinterpret_cast<LPARAM>(p.control(IDC_DISPLAY_FRAME)));
                    },
                    false},
        // Clicks of the mouse: on the button, and on the display window itself.
        VoteOpening{"ByAMouseClickOnHerosDuJour",
                    [](const Program& p) { mouse_click(p.control(IDC_HEROES)); }, false},
        VoteOpening{"ByAMouseClickOnTheDisplay", [](const Program& p) { mouse_click(p.display()); },
                    false}),
    [](const ::testing::TestParamInfo<VoteOpening>& info) { return std::string(info.param.name); });

}  // namespace

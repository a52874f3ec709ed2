// The program as it starts and as it ends: its title and status, the display
// sitting in its frame and animating, and the exit code 57005 seen by the
// parent whichever way the user quits.
#include "shared/resource_ids.h"
#include "tests/e2e/program_scenario.h"
#include "tests/e2e/screen_pictures.h"

#include <functional>

namespace {

// Exact on all four edges, with no tolerance: a display one pixel off its frame counts as
// different.
bool same_rect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// The whole window, borders included, where client_on_screen gives the client area alone. The
// rectangle stays all zeros if the call fails.
RECT window_on_screen(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Each off-screen target the display can draw into, forced through the
// program's environment.
struct DisplayTarget {
    // Goes into the names of the saved screenshots; the test's own name is chosen from `forced`.
    const char* name;
    const char* forced;  // GRAVULON_DISPLAY_TARGET
};

class StartUp : public ProgramScenario, public ::testing::WithParamInterface<DisplayTarget> {
protected:
    // Set in the test's own environment before the body calls start_program, because a process
    // gets its environment when it is created.
    void SetUp() override { SetEnvironmentVariableA("GRAVULON_DISPLAY_TARGET", GetParam().forced); }
    // A null value deletes the variable, so later tests start the program with no target forced.
    // This runs even when an ASSERT has ended the body early.
    void TearDown() override { SetEnvironmentVariableA("GRAVULON_DISPLAY_TARGET", nullptr); }
};

TEST_P(StartUp, ShowsItsTitleStatusAndAnAnimatedDisplayInItsFrame)
{
    start_program();
    EXPECT_EQ(window_text(program.main()), "KR404 Gravulon");
    EXPECT_EQ(program.status(), running_status);

    HWND display = program.display();
    ASSERT_NE(display, nullptr) << "no \"Cracktro\" window titled \"KRKR\" in control 200";
    char class_name[64] = {};
    GetClassNameA(display, class_name, sizeof class_name);
    EXPECT_STREQ(class_name, "Cracktro");
    EXPECT_EQ(window_text(display), "KRKR");
    // Both rectangles are in screen coordinates, so they are equal only when the display's outer
    // edges fill the frame's client area exactly.
    const RECT frame = client_on_screen(program.control(IDC_DISPLAY_FRAME));
    const RECT view = window_on_screen(display);
    EXPECT_TRUE(same_rect(frame, view))
        << "frame's client area " << describe(frame) << ", display " << describe(view);

    // What a person sees: half a second apart, the view holds many colours
    // and has moved on, and nothing else on the screen has (the password
    // field's caret may blink).
    const TestPicture first = screenshot_once_drawn(view);
    // The first picture may have waited for the display to start drawing; this pause gives the
    // animation time to move on before the second.
    Sleep(500);
    const TestPicture second = root_window_screenshot();
    ASSERT_FALSE(first.rgb.empty()) << "no screenshot of the root window (is ImageMagick there?)";
    ASSERT_FALSE(second.rgb.empty());
    const std::string shot = std::string("start-up-") + GetParam().name;
    // Saved ahead of the comparisons, so the pictures are there to look at when one fails.
    save_screenshot(first, shot);
    save_screenshot(second, shot + "-half-a-second-later");
    expect_animation(first, second, view, shot);
    EXPECT_EQ(
        differences_outside(first, second, {view, window_on_screen(program.control(IDC_PASSWORD))}),
        0u)
        << "something outside the display changed";

    quit_program();
}

INSTANTIATE_TEST_SUITE_P(Drawn, StartUp,
                         ::testing::Values(DisplayTarget{"fbo", "fbo"},
                                           DisplayTarget{"dib-section", "bitmap"}),
                         [](const ::testing::TestParamInfo<DisplayTarget>& info) {
                             // GoogleTest allows no hyphen in a parameter's name, so "dib-section"
                             // could not serve as it is; "bitmap" gives OnADibSection.
                             return std::string(info.param.forced) == "fbo"
                                        ? std::string("OnAFramebufferObject")
                                        : std::string("OnADibSection");
                         });

struct WayOut {
    const char* name;
    // Only starts the quitting; the test body then waits for the exit.
    std::function<void(const Program&)> act;
};

class Quitting : public ProgramScenario, public ::testing::WithParamInterface<WayOut> {};

TEST_P(Quitting, EndsTheProgramWithExitCode57005)
{
    start_program();
    // Taken while the program runs, so that the handle can still be checked after the exit.
    const HWND main = program.main();
    GetParam().act(program);
    EXPECT_EQ(program.wait_for_exit(), exit_code_dead);
    EXPECT_FALSE(IsWindow(main));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, Quitting,
    ::testing::Values(
        WayOut{"EscapeInThePasswordField",
               [](const Program& p) {
                   // Repeat count 1 in the low word and scan code 1, the Escape key, in bits 16 to
                   // 23.
                   PostMessageA(p.control(IDC_PASSWORD), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
                   // The same key with bits 30 and 31 set: it was down and is now released.
                   PostMessageA(p.control(IDC_PASSWORD), WM_KEYUP, VK_ESCAPE, 0xC0010001);
               }},
        WayOut{"CloseBox",
               [](const Program& p) { PostMessageA(p.main(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        WayOut{"Quitter", [](const Program& p) { p.click(IDC_QUIT); }}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace

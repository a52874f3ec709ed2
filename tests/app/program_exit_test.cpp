// Starts the real gravulon.exe as a user would and ends it each way a user
// can; the parent sees the exit code 57005 every time.
#include "shared/resource_ids.h"
#include "tests/app/window_driver.h"
#include "tests/support/wine_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr DWORD exit_code_dead = 57005;

struct Program {
    PROCESS_INFORMATION process{};
    HWND main = nullptr;

    bool start(const std::string& arguments)
    {
        const char* binary_dir = std::getenv("GRAVULON_BINARY_DIR");
        if (!binary_dir)
            return false;
        const std::string exe = wine_path(std::string(binary_dir) + "/out/gravulon.exe");
        std::string command = "\"" + exe + "\" " + arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return false;
        main = wait_for_dialog_of(process.dwProcessId, "KR404 Gravulon", 30000);
        return main != nullptr;
    }
    // Start-up is over once the status line says so.
    bool wait_until_running()
    {
        const std::string running = "ZED KR404 op\xE9rationnel !";
        for (int i = 0; i < 500; ++i) {
            if (dialog_item_text(main, IDC_STATUS) == running)
                return true;
            Sleep(20);
        }
        return false;
    }
    DWORD wait_for_exit()
    {
        if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 1);
            return 0;
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }
    ~Program()
    {
        if (process.hProcess) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
};

HWND display_of(HWND main)
{
    return FindWindowExA(GetDlgItem(main, IDC_DISPLAY_FRAME), nullptr, "Cracktro", "KRKR");
}

TEST(StartUp, EndsRunningWithTheDisplayCoveringItsFrame)
{
    Program program;
    ASSERT_TRUE(program.start(""));
    ASSERT_TRUE(program.wait_until_running());
    EXPECT_EQ(window_text(program.main), "KR404 Gravulon");
    HWND display = display_of(program.main);
    ASSERT_NE(display, nullptr);
    RECT frame{}, shown{};
    GetClientRect(GetDlgItem(program.main, IDC_DISPLAY_FRAME), &frame);
    GetWindowRect(display, &shown);
    EXPECT_EQ(shown.right - shown.left, frame.right);
    EXPECT_EQ(shown.bottom - shown.top, frame.bottom);
    PostMessageA(program.main, WM_COMMAND, MAKEWPARAM(IDC_QUIT, BN_CLICKED), 0);
    EXPECT_EQ(program.wait_for_exit(), exit_code_dead);
}

struct WayOut {
    const char* name;
    std::function<void(HWND main)> act;
};

class ExitCode : public ::testing::TestWithParam<WayOut> {};

TEST_P(ExitCode, Is57005)
{
    Program program;
    ASSERT_TRUE(program.start("--the command line is ignored"));
    ASSERT_TRUE(program.wait_until_running());
    GetParam().act(program.main);
    EXPECT_EQ(program.wait_for_exit(), exit_code_dead);
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, ExitCode, ::testing::Values(
    WayOut{"EscapeInThePasswordField", [](HWND main) {
        PostMessageA(GetDlgItem(main, IDC_PASSWORD), WM_KEYDOWN, VK_ESCAPE, 0);
    }},
    WayOut{"EscapeOnAButton", [](HWND main) {
        PostMessageA(GetDlgItem(main, IDC_PASTE), WM_KEYDOWN, VK_ESCAPE, 0);
    }},
    WayOut{"DisplayWindowAskedToClose", [](HWND main) { PostMessageA(display_of(main), WM_CLOSE, 0, 0); }},
    WayOut{"CloseBox", [](HWND main) { PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    WayOut{"Quitter", [](HWND main) {
        PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_QUIT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(main, IDC_QUIT)));
    }}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace

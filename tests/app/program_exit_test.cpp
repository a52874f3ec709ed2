// Starts the real gravulon.exe as a user would and ends it each way a user
// can; the parent sees the exit code 57005 every time.
#include "shared/resource_ids.h"
#include "tests/app/window_driver.h"
#include "tests/support/message_box_answer.h"
#include "tests/support/wine_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <cstdint>
#include <vector>

namespace {

// 57005 is 0xDEAD. It differs from the 0 and 1 used below for a program that had to be terminated,
// so a hang cannot pass for a proper exit.
constexpr DWORD exit_code_dead = 57005;

// One running copy of the program. The calls go in order: start, wait_until_running, then
// something that ends it, then wait_for_exit. The destructor closes the process and thread
// handles.
struct Program {
    PROCESS_INFORMATION process{};
    HWND main = nullptr;

    bool start(const std::string& arguments)
    {
        const char* binary_dir = std::getenv("GRAVULON_BINARY_DIR");
        if (!binary_dir)
            return false;
        const std::string exe = wine_path(std::string(binary_dir) + "/out/gravulon.exe");
        // The path is quoted so that a space in it does not split the program name from the
        // arguments.
        std::string command = "\"" + exe + "\" " + arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // The command line parameter is not const, so the string's own buffer is passed instead of
        // c_str().
        if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return false;
        // The search is tied to the new process id, so the window of another running copy is not
        // taken for this one.
        main = wait_for_dialog_of(process.dwProcessId, "KR404 Gravulon", 30000);
        return main != nullptr;
    }
    // Start-up is over once the status line says so.
    bool wait_until_running()
    {
        const std::string running = "ZED KR404 op\xE9rationnel !";
        // 500 tries 20 ms apart, so at least ten seconds before giving up.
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
            // A program that does not end in 20 seconds is stopped so that it does not outlive the
            // test, and the 0 returned makes the comparison with 57005 fail.
            TerminateProcess(process.hProcess, 1);
            return 0;
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }
    ~Program()
    {
        // The structure starts zeroed and is filled only by a successful CreateProcessA, so there
        // is nothing to close if start gave up earlier.
        if (process.hProcess) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
};

HWND display_of(HWND main)
{
    // The display is a child of the frame control and is looked up by class and caption. The tests
    // call this only after wait_until_running, when start-up is over.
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
    // A client rectangle starts at 0,0, so right and bottom are already the width and height. The
    // window rectangle is in screen coordinates and needs the subtraction.
    GetClientRect(GetDlgItem(program.main, IDC_DISPLAY_FRAME), &frame);
    GetWindowRect(display, &shown);
    EXPECT_EQ(shown.right - shown.left, frame.right);
    EXPECT_EQ(shown.bottom - shown.top, frame.bottom);
    PostMessageA(program.main, WM_COMMAND, MAKEWPARAM(IDC_QUIT, BN_CLICKED), 0);
    EXPECT_EQ(program.wait_for_exit(), exit_code_dead);
}

BOOL CALLBACK collect_language(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR languages)
{
    // The vector's address travels through the integer parameter of the enumeration; returning
    // TRUE keeps it going to the last language.
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    return TRUE;
}

// A dialog template whose one control has a class nobody registered, so
// that the dialog cannot be created (as when a control library is missing).
std::vector<uint8_t> template_with_unknown_control()
{
    std::vector<uint8_t> bytes;
    // Templates are little-endian, so the low byte goes first, and dword below puts the low word
    // first in the same way.
    auto word = [&](uint16_t w) {
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    };
    auto dword = [&](uint32_t d) {
        word(uint16_t(d));
        word(uint16_t(d >> 16));
    };
    // Strings in a template are 16-bit characters ended by a zero word. Plain widening is enough
    // for the ASCII name used here.
    auto text = [&](const char* t) {
        for (; *t; ++t)
            word(uint8_t(*t));
        word(0);
    };
    dword(WS_POPUP);                        // style
    dword(0);                               // extended style
    word(1);                                // one control
    word(0), word(0), word(100), word(50);  // x, y, cx, cy
    word(0), word(0), word(0);              // no menu, the default class, no title
    // A control's entry must start on a 4-byte boundary. The header above comes to 4 + 4 + 2 + 8 +
    // 6 = 24 bytes, so nothing is added as it stands; a title or another field could change that.
    while (bytes.size() % 4)
        bytes.push_back(0);
    dword(WS_CHILD | WS_VISIBLE);
    dword(0);
    word(0), word(0), word(50), word(20);
    word(1);  // control id
    text("GravulonNoSuchClass");
    word(0);  // no title
    word(0);  // no creation data
    return bytes;
}

// A copy of the program, beside its music library, whose main dialog (100)
// cannot be created.
std::string program_whose_main_dialog_fails()
{
    // The change is made to a copy, so the built program stays intact for the other tests. The
    // result is the path of the copy, or an empty string if the copying or the replacement failed.
    const char* binary_dir = std::getenv("GRAVULON_BINARY_DIR");
    if (!binary_dir)
        return "";
    const std::string out = wine_path(std::string(binary_dir) + "/out");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps two test runs at the same time out of each other's folder.
    const std::string folder =
        std::string(temp) + "gravulon_no_dialog_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string exe = folder + "\\gravulon.exe";
    if (!CopyFileA((out + "\\gravulon.exe").c_str(), exe.c_str(), FALSE) ||
        !CopyFileA((out + "\\bassmod.dll").c_str(), (folder + "\\bassmod.dll").c_str(), FALSE))
        return "";
    // In whatever language the resource compiler gave it.
    std::vector<WORD> languages;
    // Loaded as a data file, the copy can be searched for resources without running its code. It
    // is freed before the update, which has to write to the same file.
    if (HMODULE original = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        // Type 5 is a dialog. A resource is identified by type, name and language together, so an
        // update under another language would add a second template and leave the good one in
        // place.
        EnumResourceLanguagesA(original, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(IDD_MAIN),
                               collect_language, reinterpret_cast<LONG_PTR>(&languages));
        FreeLibrary(original);
    }
    HANDLE update = BeginUpdateResourceA(exe.c_str(), FALSE);
    if (!update)
        return "";
    const std::vector<uint8_t> broken = template_with_unknown_control();
    for (WORD language : languages)
        UpdateResourceA(update, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(IDD_MAIN), language,
                        const_cast<uint8_t*>(broken.data()), DWORD(broken.size()));
    // FALSE writes the collected changes; TRUE would throw them away.
    if (!EndUpdateResourceA(update, FALSE))
        return "";
    HMODULE image = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Reads the file back to see that the new template is really found, recognised by its size.
    // FindResourceA takes the name before the type, the reverse of the two calls above.
    HRSRC found =
        image ? FindResourceA(image, MAKEINTRESOURCEA(IDD_MAIN), MAKEINTRESOURCEA(5)) : nullptr;
    const bool replaced = found && SizeofResource(image, found) == broken.size();
    if (image)
        FreeLibrary(image);
    return replaced ? exe : "";
}

TEST(StartUp, WhoseMainDialogCannotBeCreatedSaysWhyAndEndsWith57005)
{
    const std::string exe = program_whose_main_dialog_fails();
    ASSERT_FALSE(exe.empty()) << "no copy of the program with a broken dialog 100";
    std::string command = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    // The box belongs to another process, so this thread can answer it itself without a second
    // one.
    const MessageBoxSeen box = answer_box(process.dwProcessId, "KR404 Gravulon", 30000);
    EXPECT_TRUE(box.found) << "no message box said why";
    // rfind with position 0 can only match at the start, so this tests the prefix and leaves the
    // error number free. The literal is split before the last e because e is a hexadecimal digit
    // and would be read as part of the \xE9 escape.
    EXPECT_EQ(box.text.rfind("La fen\xEAtre principale de Gravulon n'a pas pu \xEAtre cr\xE9\xE9"
                             "e (erreur ",
                             0),
              0u)
        << box.text;
    DWORD code = 0;
    // After a timeout the code stays 0, which the check below rejects.
    if (WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    EXPECT_EQ(code, exit_code_dead);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Cleaning up waits until the process has ended, since a running executable cannot be deleted,
    // and empties the folder first because RemoveDirectoryA refuses one with files in it.
    const std::string folder = exe.substr(0, exe.find_last_of('\\'));
    DeleteFileA(exe.c_str());
    DeleteFileA((folder + "\\bassmod.dll").c_str());
    RemoveDirectoryA(folder.c_str());
}

struct WayOut {
    // Becomes part of the test's name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    std::function<void(HWND main)> act;
};

class ExitCode : public ::testing::TestWithParam<WayOut> {};

TEST_P(ExitCode, Is57005)
{
    Program program;
    // The argument has no meaning to the program; start-up must succeed all the same.
    ASSERT_TRUE(program.start("--the command line is ignored"));
    ASSERT_TRUE(program.wait_until_running());
    GetParam().act(program.main);
    EXPECT_EQ(program.wait_for_exit(), exit_code_dead);
}

// Each way out only posts its message, so the test does not wait inside a window that is about to
// disappear; the outcome is read from the exit code.
INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, ExitCode,
    ::testing::Values(
        WayOut{"EscapeInThePasswordField",
               [](HWND main) {
                   // Posted to the control, where the key arrives when that control has the focus,
                   // not to the dialog.
                   PostMessageA(GetDlgItem(main, IDC_PASSWORD), WM_KEYDOWN, VK_ESCAPE, 0);
               }},
        WayOut{
            "EscapeOnAButton",
            [](HWND main) { PostMessageA(GetDlgItem(main, IDC_PASTE), WM_KEYDOWN, VK_ESCAPE, 0); }},
        WayOut{"DisplayWindowAskedToClose",
               [](HWND main) { PostMessageA(display_of(main), WM_CLOSE, 0, 0); }},
        WayOut{"CloseBox", [](HWND main) { PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        WayOut{"Quitter",
               [](HWND main) {
                   PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_QUIT, BN_CLICKED),
                                reinterpret_cast<LPARAM>(GetDlgItem(main, IDC_QUIT)));
               }}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace

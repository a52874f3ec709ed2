/*
 * Works the program under test through window messages and its process handle. Program::start
 * comes first: it fills process_ and main_, and the status, control and display lookups all go
 * through main_. Clicks are posted and return at once, while typed characters are sent and return
 * when handled, so after a click the caller has to wait for an effect such as a status text. The
 * polling loops compare GetTickCount differences, which stay right when the counter wraps.
 */
#include "tests/e2e/program_driver.h"

#include "shared/resource_ids.h"
#include "tests/e2e/scenario_files.h"
#include "tests/support/open_dialog_driver.h"

void type_into(HWND edit, const std::string& text)
{
    // 0 to -1 selects the whole text, so the single backspace below clears it; an empty `text`
    // therefore just empties the field.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CHAR, VK_BACK, 0);
    for (unsigned char c : text)
        SendMessageA(edit, WM_CHAR, c, 0);
}

void click_button(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

bool wait_for_posted_messages(HWND button, DWORD timeout_ms)
{
    // A thread takes its posted messages first come, first served.
    PostMessageA(button, BM_SETSTATE, TRUE, 0);
    // A sent message does not queue behind posted ones, so BM_GETSTATE can be answered while the
    // highlight is still waiting; hence the polling.
    const DWORD start = GetTickCount();
    bool lit = false;
    while (!(lit = (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0) &&
           GetTickCount() - start < timeout_ms)
        Sleep(20);
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
    return lit;
}

bool choose_in_file_dialog(DWORD process, const char* title, const std::string& windows_path,
                           DWORD timeout_ms)
{
    HWND dialog = wait_for_window(process, "#32770", title, timeout_ms);
    if (!dialog)
        return false;
    const size_t cut = windows_path.find_last_of('\\');
    if (cut == std::string::npos)
        return choose_in_open_dialog(dialog, "", windows_path, timeout_ms);
    // "Z:\a\b.txt" gives the folder "Z:\a" and the name "b.txt".
    return choose_in_open_dialog(dialog, windows_path.substr(0, cut), windows_path.substr(cut + 1),
                                 timeout_ms);
}

Program::~Program()
{
    if (!process_.hProcess)
        return;
    // A zero timeout only asks whether the process has ended.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

bool Program::start(const std::string& work_folder, const std::string& log_file)
{
    // The child can write to the log only through an inheritable handle, which also needs the TRUE
    // passed to CreateProcessA.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE log = CreateFileA(log_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::string exe = program_path();
    std::string command = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (log != INVALID_HANDLE_VALUE) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = log;
        startup.hStdError = log;
    }
    const BOOL started = CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, work_folder.c_str(), &startup, &process_);
    // The child holds its own inherited handle, so the parent's can go whether or not the start
    // succeeded.
    if (log != INVALID_HANDLE_VALUE)
        CloseHandle(log);
    if (!started)
        return false;
    main_ = wait_for_window(process_.dwProcessId, "#32770", "KR404 Gravulon", 60000);
    return main_ != nullptr;
}

bool Program::wait_until_running()
{
    return wait_for_status("ZED KR404 op\xE9rationnel !", 30000) == "ZED KR404 op\xE9rationnel !";
}

HWND Program::display() const
{
    return FindWindowExA(control(IDC_DISPLAY_FRAME), nullptr, "Cracktro", "KRKR");
}

std::string Program::status() const { return dialog_item_text(main_, IDC_STATUS); }

std::string Program::wait_for_status(const std::string& text, DWORD timeout_ms) const
{
    const DWORD start = GetTickCount();
    std::string seen = status();
    while (seen != text && GetTickCount() - start < timeout_ms) {
        Sleep(20);
        seen = status();
    }
    // On a timeout this is the text that stood there instead, which the caller's comparison then
    // shows.
    return seen;
}

void Program::click(int id) const { click_button(control(id)); }

void Program::type_password(const std::string& text) const
{
    type_into(control(IDC_PASSWORD), text);
}

DWORD Program::wait_for_exit(DWORD timeout_ms)
{
    if (!process_.hProcess)
        return 0;
    if (WaitForSingleObject(process_.hProcess, timeout_ms) != WAIT_OBJECT_0) {
        // Ending a process is asynchronous, so a short second wait lets it really go before the
        // next step.
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 5000);
        return 0;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

/*
 * Finds and answers dialogs by passing each request to the shared search and answer helpers, with
 * the window class fixed to that of system dialogs. Except where a process id is given, the search
 * covers the current process only.
 */
#include "tests/app/window_driver.h"

#include "tests/support/open_dialog_driver.h"
#include "tests/support/window_search.h"

HWND wait_for_dialog(const char* caption, DWORD timeout_ms)
{
    return wait_for_window(GetCurrentProcessId(), "#32770", caption, timeout_ms);
}

HWND wait_for_dialog_of(DWORD process_id, const char* caption, DWORD timeout_ms)
{
    return wait_for_window(process_id, "#32770", caption, timeout_ms);
}

bool no_dialog(const char* caption)
{
    return find_window(GetCurrentProcessId(), "#32770", caption) == nullptr;
}

bool wait_until_gone(HWND window, DWORD timeout_ms) { return window_gone(window, timeout_ms); }

bool handle_command(HWND dialog, WPARAM command, DWORD timeout_ms)
{
    DWORD_PTR result = 0;
    // Only whether the procedure returned in time is reported; its own result is dropped.
    return SendMessageTimeoutA(dialog, WM_COMMAND, command, 0, SMTO_NORMAL, timeout_ms, &result) !=
           0;
}

MessageBoxSeen answer_message_box(const char* caption, DWORD timeout_ms)
{
    return answer_box(GetCurrentProcessId(), caption, timeout_ms);
}

bool choose_file(const char* title, const std::string& path, DWORD timeout_ms)
{
    // Cuts at the last separator of either kind: C:\pics\a.png gives C:\pics and a.png. A bare
    // file name leaves the folder empty.
    const size_t cut = path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    HWND dialog = wait_for_dialog(title, timeout_ms);
    // The timeout applies to each stage separately, so the whole call can take longer.
    return dialog && choose_in_open_dialog(dialog, folder, name, timeout_ms);
}

bool choose_file(const char* title, const std::string& folder, const std::wstring& name,
                 DWORD timeout_ms)
{
    HWND dialog = wait_for_dialog(title, timeout_ms);
    return dialog && choose_in_open_dialog(dialog, folder, name, timeout_ms);
}

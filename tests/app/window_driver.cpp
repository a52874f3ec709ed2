#include "tests/app/window_driver.h"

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

MessageBoxSeen answer_message_box(const char* caption, DWORD timeout_ms)
{
    return answer_box(GetCurrentProcessId(), caption, timeout_ms);
}

namespace {

// Opens `folder` in the dialog (when given), then has `type_name` put the
// file name into the file-name box (control 0x47C), and presses OK.
template <typename TypeName>
bool fill_dialog(const char* title, const std::string& folder, TypeName type_name, DWORD timeout_ms)
{
    HWND dialog = wait_for_dialog(title, timeout_ms);
    if (!dialog)
        return false;
    // As a user does: open the picture's folder first, then pick the file in it.
    // The dialog fills its controls after it shows; give it a moment.
    Sleep(200);
    if (!folder.empty()) {
        SetDlgItemTextA(dialog, 0x47C, folder.c_str());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        Sleep(300);
    }
    type_name(dialog);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    wait_until_gone(dialog);
    return true;
}

}  // namespace

bool choose_file(const char* title, const std::string& path, DWORD timeout_ms)
{
    const size_t cut = path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return fill_dialog(
        title, folder, [&](HWND dialog) { SetDlgItemTextA(dialog, 0x47C, name.c_str()); },
        timeout_ms);
}

bool choose_file(const char* title, const std::string& folder, const std::wstring& name,
                 DWORD timeout_ms)
{
    return fill_dialog(
        title, folder, [&](HWND dialog) { SetDlgItemTextW(dialog, 0x47C, name.c_str()); },
        timeout_ms);
}

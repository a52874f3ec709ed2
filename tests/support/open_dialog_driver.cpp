#include "tests/support/open_dialog_driver.h"

#include "tests/support/window_search.h"

namespace {

constexpr int file_name_box = 0x47C;

// Presses OK and returns once the dialog has acted on it. Sent, not posted:
// a posted OK waits behind the text set next (sent messages come first), so
// the dialog would read the file name as the folder's and look for it in
// the folder it started in.
bool press_ok_and_wait(HWND dialog, DWORD timeout_ms)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(dialog, WM_COMMAND, IDOK, 0, SMTO_NORMAL, timeout_ms, &result) != 0;
}

// Opens `folder`; a folder the dialog cannot open leaves a message box up,
// and the wait times out. (The file-name box is no sign: the dialog empties
// it on moving into a folder, but not when it is in that folder already.)
bool open_folder(HWND dialog, const std::string& folder, DWORD timeout_ms)
{
    SetDlgItemTextA(dialog, file_name_box, folder.c_str());
    return press_ok_and_wait(dialog, timeout_ms);
}

template <typename SetName>
bool choose(HWND dialog, const std::string& folder, SetName set_name, DWORD timeout_ms)
{
    if (!folder.empty() && !open_folder(dialog, folder, timeout_ms))
        return false;
    set_name();
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return window_gone(dialog, timeout_ms);
}

}  // namespace

bool choose_in_open_dialog(HWND dialog, const std::string& folder, const std::string& name,
                           DWORD timeout_ms)
{
    return choose(
        dialog, folder, [&] { SetDlgItemTextA(dialog, file_name_box, name.c_str()); }, timeout_ms);
}

bool choose_in_open_dialog(HWND dialog, const std::string& folder, const std::wstring& name,
                           DWORD timeout_ms)
{
    return choose(
        dialog, folder, [&] { SetDlgItemTextW(dialog, file_name_box, name.c_str()); }, timeout_ms);
}

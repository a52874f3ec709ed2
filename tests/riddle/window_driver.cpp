/*
 * Polls for dialogs and posts messages to them, so the driving thread does not wait for a modal
 * dialog to handle a click. The waits look every 10 ms until their condition holds or the time is
 * used up. Window searches run through EnumWindows, whose callbacks receive their state through
 * the LPARAM.
 */
#include "tests/riddle/window_driver.h"

#include <vector>

namespace {

struct Search {
    std::string title;
    HWND other_than;
    HWND found;
};

bool is_own_dialog(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // A longer class name is cut to 15 characters, which still cannot equal the six of "#32770".
    char class_name[16] = "";
    GetClassNameA(window, class_name, sizeof class_name);
    return process == GetCurrentProcessId() && std::string(class_name) == "#32770";
}

BOOL CALLBACK match_dialog(HWND window, LPARAM param)
{
    Search* search = reinterpret_cast<Search*>(param);
    if (window != search->other_than && is_own_dialog(window) && IsWindowVisible(window) &&
        window_text(window) == search->title) {
        // Returning FALSE ends the enumeration, so the first match is the one kept.
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collect_dialog(HWND window, LPARAM param)
{
    if (is_own_dialog(window))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

}  // namespace

HWND wait_for_dialog(const std::string& title, HWND other_than, int timeout_ms)
{
    // A timeout of 0 still looks once. Only the sleeps are counted, so the real wait can run
    // longer.
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        Search search{title, other_than, nullptr};
        EnumWindows(match_dialog, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(10);
    }
    return nullptr;
}

bool wait_until_gone(HWND window, int timeout_ms)
{
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        if (!IsWindow(window))
            return true;
        Sleep(10);
    }
    return false;
}

bool wait_for_text(HWND dialog, int id, const std::string& text, int timeout_ms)
{
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        if (dialog_item_text(dialog, id) == text)
            return true;
        Sleep(10);
    }
    return false;
}

void click(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void press(HWND dialog, int command)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
}

void close_all_dialogs(HWND keep)
{
    std::vector<HWND> dialogs;
    // Handles are collected before anything is posted. Hidden dialogs are included, since
    // collect_dialog does not check visibility.
    EnumWindows(collect_dialog, reinterpret_cast<LPARAM>(&dialogs));
    for (HWND dialog : dialogs)
        if (dialog != keep) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        }
}

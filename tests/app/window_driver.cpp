#include "tests/app/window_driver.h"

#include <vector>

namespace {

struct Search {
    const char* caption;
    DWORD process;
    HWND found;
};

BOOL CALLBACK match_dialog(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window))
        return TRUE;
    char cls[64] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (std::string(cls) == "#32770" && window_text(window) == search->caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND find_dialog(const char* caption, DWORD process = GetCurrentProcessId())
{
    Search search{caption, process, nullptr};
    EnumWindows(match_dialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Windows numbers the message box's icon 20, Wine 0x440.
HICON shown_icon(HWND box)
{
    for (int id : {20, 0x440}) {
        HWND control = GetDlgItem(box, id);
        if (control && IsWindowVisible(control))
            return reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
    }
    return nullptr;
}

}  // namespace

std::string window_text(HWND window)
{
    char text[4096] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string dialog_item_text(HWND dialog, int id)
{
    char text[4096] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

HWND wait_for_dialog(const char* caption, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    do {
        if (HWND found = find_dialog(caption))
            return found;
        Sleep(20);
    } while (GetTickCount() - start < timeout_ms);
    return nullptr;
}

HWND wait_for_dialog_of(DWORD process_id, const char* caption, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    do {
        if (HWND found = find_dialog(caption, process_id))
            return found;
        Sleep(20);
    } while (GetTickCount() - start < timeout_ms);
    return nullptr;
}

bool no_dialog(const char* caption)
{
    return find_dialog(caption) == nullptr;
}

bool wait_until_gone(HWND window, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start >= timeout_ms)
            return false;
        Sleep(20);
    }
    return true;
}

MessageBoxSeen answer_message_box(const char* caption, DWORD timeout_ms)
{
    MessageBoxSeen seen;
    HWND box = wait_for_dialog(caption, timeout_ms);
    if (!box)
        return seen;
    seen.found = true;
    seen.caption = window_text(box);
    seen.text = dialog_item_text(box, 0xFFFF);
    seen.icon = shown_icon(box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    wait_until_gone(box);
    return seen;
}

bool choose_file(const char* title, const std::string& path, DWORD timeout_ms)
{
    HWND dialog = wait_for_dialog(title, timeout_ms);
    if (!dialog)
        return false;
    // As a user does: open the picture's folder first, then pick the file in it.
    const size_t cut = path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // The dialog fills its controls after it shows; give it a moment.
    Sleep(200);
    if (!folder.empty()) {
        SetDlgItemTextA(dialog, 0x47C, folder.c_str());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        Sleep(300);
    }
    SetDlgItemTextA(dialog, 0x47C, name.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    wait_until_gone(dialog);
    return true;
}

std::string wine_path(const std::string& unix_path)
{
    std::string path = "Z:" + unix_path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

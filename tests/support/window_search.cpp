/*
 * Looks through the desktop's top-level windows for one that matches, and builds the waits on
 * repeated looks. find_window passes a WindowSearch through EnumWindows to match_window, which
 * records the first match there.
 */
#include "tests/support/window_search.h"

#include "tests/support/window_texts.h"

#include <string>

namespace {

struct WindowSearch {
    DWORD process;
    const char* class_name;
    const char* title;
    HWND found;
};

BOOL CALLBACK match_window(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // These tests come first, so titles are read only from visible windows of the wanted process.
    if (process != search->process || !IsWindowVisible(window))
        return TRUE;
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == search->class_name && window_text(window) == search->title) {
        search->found = window;
        // FALSE ends the enumeration and makes EnumWindows itself return FALSE, so the caller goes
        // by the recorded handle instead.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND find_window(DWORD process, const char* class_name, const char* title)
{
    WindowSearch search{process, class_name, title, nullptr};
    EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND wait_for_window(DWORD process, const char* class_name, const char* title, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    do {
        if (HWND found = find_window(process, class_name, title))
            return found;
        // The loop looks before it sleeps, so even a limit of 0 gets one search. The unsigned
        // difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
        Sleep(20);
    } while (GetTickCount() - start < timeout_ms);
    return nullptr;
}

bool window_gone(HWND window, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start >= timeout_ms)
            return false;
        Sleep(20);
    }
    return true;
}

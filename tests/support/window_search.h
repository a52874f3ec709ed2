// Finds the top-level windows of a process (this one or another) by class
// and title, and waits for them to come and go, polling every 20 ms. Every
// wait has a limit, so a window that never comes fails the test instead of
// hanging it.
#pragma once

#include <windows.h>

// A visible top-level window of `process` with this class and title, or
// nullptr when none shows now.
HWND find_window(DWORD process, const char* class_name, const char* title);
// The same, waited for up to `timeout_ms`.
HWND wait_for_window(DWORD process, const char* class_name, const char* title,
                     DWORD timeout_ms = 15000);
// True once `window` is destroyed or hidden; false when it still shows after
// `timeout_ms`.
bool window_gone(HWND window, DWORD timeout_ms = 15000);

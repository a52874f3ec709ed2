// Answers a message box as a user does: reads what it shows, presses OK and
// waits until it has gone. The box may belong to this process (shown by the
// thread under test) or to another one.
#pragma once

#include <windows.h>

#include <string>

struct MessageBoxSeen {
    bool found = false;
    std::string caption;
    std::string text;      // control 0xFFFF
    HICON icon = nullptr;  // the icon shown, nullptr when none is visible
};

// Waits up to `timeout_ms` for the message box ("#32770") of `process` with
// this caption, reads it and presses OK; then waits as long again until it
// is gone.
MessageBoxSeen answer_box(DWORD process, const char* caption, DWORD timeout_ms = 15000);

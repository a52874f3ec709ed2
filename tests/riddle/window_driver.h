// Drives this process's own dialogs from a second thread, as a user would:
// finds "#32770" windows by title, reads and types texts, presses buttons.
// The dialogs under test run modally on the test's main thread.
#pragma once

#include "tests/support/window_texts.h"

#include <windows.h>

#include <string>

constexpr int driver_timeout_ms = 10000;

// A visible dialog of this process with exactly this title, or nullptr
// after the timeout. `other_than` is skipped (a box gone but not destroyed).
HWND wait_for_dialog(const std::string& title, HWND other_than = nullptr,
                     int timeout_ms = driver_timeout_ms);
bool wait_until_gone(HWND window, int timeout_ms = driver_timeout_ms);
// Polls control `id` of `dialog` until it reads `text`.
bool wait_for_text(HWND dialog, int id, const std::string& text,
                   int timeout_ms = driver_timeout_ms);

// A click on button `id`, as the button itself reports it.
void click(HWND dialog, int id);
void press(HWND dialog, int command);  // IDOK, IDCANCEL
// Closes every dialog of this process but `keep`, to unblock a failed run.
void close_all_dialogs(HWND keep);

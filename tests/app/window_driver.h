// Drives this process's own windows from a second thread, as a user would:
// finds dialogs and message boxes by class and caption, reads their texts,
// answers them. Used while the thread under test sits in a modal loop.
#pragma once

#include "tests/support/message_box_answer.h"
#include "tests/support/window_texts.h"

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

// A top-level window of this process of class "#32770" with this caption,
// waited for up to `timeout_ms`; nullptr when none came.
HWND wait_for_dialog(const char* caption, DWORD timeout_ms = 10000);

// The same for a window of another process.
HWND wait_for_dialog_of(DWORD process_id, const char* caption, DWORD timeout_ms = 10000);

// True when no such window of this process is up now.
bool no_dialog(const char* caption);

// Waits for the message box with this caption, reads it and presses its OK
// button; then waits until it is gone.
MessageBoxSeen answer_message_box(const char* caption, DWORD timeout_ms = 10000);

// Picks `path` in the open-file dialog with this title as a user does: the
// folder typed into the file-name box (control 0x47C) and opened, then the
// file name and OK. True when the dialog came and went.
bool choose_file(const char* title, const std::string& path, DWORD timeout_ms = 10000);
// The same with the folder and the file name apart, the name in wide
// characters (a name the program's code page cannot spell).
bool choose_file(const char* title, const std::string& folder, const std::wstring& name,
                 DWORD timeout_ms = 10000);

// Sends `dialog` the command `command` (notification code in the high word)
// and returns once its procedure has handled it, so that what follows sees
// what the command did. False when it has not after `timeout_ms` (it opened
// a modal window, say).
bool handle_command(HWND dialog, WPARAM command, DWORD timeout_ms = 10000);

// Runs `actions` on its own thread; the destructor waits for it.
class Actor {
public:
    explicit Actor(std::function<void()> actions) : thread_(std::move(actions)) {}
    ~Actor() { thread_.join(); }
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

private:
    std::thread thread_;
};

// Waits until `window` is gone (destroyed or hidden).
bool wait_until_gone(HWND window, DWORD timeout_ms = 10000);

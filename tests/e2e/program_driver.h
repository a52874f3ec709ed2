// Drives the shipped gravulon.exe from outside, as a user does: starts it as
// a process of its own in a given folder, finds its windows by class and
// title, types, clicks, answers its message boxes and file dialogs, and reads
// back what the user sees. Every wait has a limit, so a program that hangs
// fails the scenario instead of the run.
#pragma once

#include "tests/support/message_box_answer.h"
#include "tests/support/window_search.h"
#include "tests/support/window_texts.h"

#include <windows.h>

#include <string>

class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Ends the process when a scenario left it running.
    ~Program();

    // Starts the program in `work_folder` with its standard output written to
    // `log_file` (Windows paths); true once its main window is up.
    bool start(const std::string& work_folder, const std::string& log_file);
    // True once start-up has put its last status text up.
    bool wait_until_running();

    HWND main() const { return main_; }
    DWORD process_id() const { return process_.dwProcessId; }
    HWND control(int id) const { return GetDlgItem(main_, id); }
    // The display child window inside control 200.
    HWND display() const;
    std::string status() const;
    // Waits until the status line reads `text`; returns what it read last.
    std::string wait_for_status(const std::string& text, DWORD timeout_ms = 20000) const;

    // A click on a button of the main dialog (BM_CLICK, queued as a click is).
    void click(int id) const;
    // Replaces the password field's text, one key at a time.
    void type_password(const std::string& text) const;

    // The exit code the parent sees, 0 when the process did not end in time
    // (it is then ended).
    DWORD wait_for_exit(DWORD timeout_ms = 30000);

private:
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

// Types `text` into an edit control key by key (WM_CHAR, as the keyboard
// delivers it), after selecting and erasing what it held.
void type_into(HWND edit, const std::string& text);
void click_button(HWND button);
// Returns once the program has handled the messages posted to the windows
// of `button`'s thread before this call (posted keys, say): a highlight
// posted to the button behind them has come on. Takes the highlight off
// again; false when it did not come within `timeout_ms`.
bool wait_for_posted_messages(HWND button, DWORD timeout_ms = 15000);

// Fills the open or save dialog of `process` with this title as a user does:
// the folder typed into the file-name box (control 0x47C) and opened, then
// the file name and OK. False when no such dialog came, or it did not open
// the folder or did not close.
bool choose_in_file_dialog(DWORD process, const char* title, const std::string& windows_path,
                           DWORD timeout_ms = 15000);

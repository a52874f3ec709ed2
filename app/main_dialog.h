// The main dialog (resource 100): the program's one top-level window, modeless,
// created by start-up. Its procedure sets up the icons and the display window,
// runs the commands, colours the password field dark and turns a close request
// into the end of the main loop.
#pragma once

#include <windows.h>

// 1 once the program is to end; the main loop tests it once a pass. Written on
// the user-interface thread only.
extern LONG quit_requested;

INT_PTR CALLBACK main_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Replaces the whole text of the status line (control 205) of `dialog`.
void set_status(HWND dialog, const char* text);

// The riddle: a modal dialog (resource 102) asking for the music's original
// title. A right answer adds one record to a baton file the player picks or
// names in a save-file dialog; every outcome is also written to the status
// line (control 205) of the main dialog. Texts are Windows-1252, ANSI calls.
#pragma once

#include <windows.h>

// Opened with DialogBoxParamA on resource 102, no owner, and the main
// dialog's window as the parameter: the riddle reports to that window.
INT_PTR CALLBACK riddle_dialog_proc(HWND riddle, UINT message, WPARAM wparam, LPARAM lparam);

// Checks the answer in control 206 and runs the award. Non-zero when the
// riddle must close (any right answer), 0 when the player may try again.
int riddle_check_answer(HWND riddle, HWND main_window);

// 'A' to 'Z' become 'a' to 'z' in place; every other byte stays as it is.
void lower_ascii(char* text);

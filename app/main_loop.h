// The program's one loop: drain the window messages, draw one frame, pause.
// It runs until quit_requested is 1 (a quit message, Escape, or the main
// dialog's close handling), then returns after one more frame and pause.
#pragma once

#include <windows.h>

#include <ctime>

// The main dialog's window for the whole run, handed to IsDialogMessageA;
// start-up sets it from the dialog's creation (it is not set yet while the
// dialog initialises itself). The riddle gets it as its dialog parameter.
extern HWND main_dialog;

// The pause after a frame, in milliseconds, for `elapsed` clock ticks
// (milliseconds) since the previous frame.
DWORD frame_pause_ms(clock_t elapsed);

// Removes every queued message of the thread, dispatching all but WM_QUIT and
// Escape key presses, which set quit_requested instead.
void drain_messages();

// The loop itself; `previous` is the clock reading taken before it starts.
void run_main_loop(HDC display_dc, clock_t previous);

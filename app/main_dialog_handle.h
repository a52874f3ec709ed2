// The main dialog's window handle, kept by start-up for the whole run for the
// main loop's IsDialogMessageA. The riddle gets it as its dialog parameter.
#pragma once

#include <windows.h>

extern HWND main_dialog;

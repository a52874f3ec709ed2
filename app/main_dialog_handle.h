// The main dialog's window handle, kept by start-up for the whole run. The
// side dialogs write their status texts into its control 205 through it.
#pragma once

#include <windows.h>

extern HWND main_dialog;

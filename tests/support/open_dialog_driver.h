// Picks a file in an open or save dialog of this process or of another one
// as a user does: the folder typed into the file-name box (control 0x47C)
// and opened, then the file name and OK. Each step waits on what the dialog
// does, never on a delay.
#pragma once

#include <windows.h>

#include <string>

// Opens `folder` in `dialog` (skipped when empty), types `name` and presses
// OK. True once the dialog has gone; false when it did not open the folder
// or is still up after `timeout_ms`.
bool choose_in_open_dialog(HWND dialog, const std::string& folder, const std::string& name,
                           DWORD timeout_ms);
// The same with the name in wide characters (one the program's code page
// cannot spell).
bool choose_in_open_dialog(HWND dialog, const std::string& folder, const std::wstring& name,
                           DWORD timeout_ms);

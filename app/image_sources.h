// The two commands that bring a picture to the extraction engine: a picture
// file chosen in the open-file dialog (402) and the clipboard bitmap (406).
// Each shows the picture in the display, extracts with the password field's
// text and reports on the status line; every buffer lives for one command.
#pragma once

#include <windows.h>

void extract_from_file(HWND dialog);
void extract_from_clipboard(HWND dialog);

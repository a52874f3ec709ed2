// The credits dialog (resource 101), modal, opened by the main dialog with
// DialogBoxParamA and no owner. Only " Ok je vote !" closes it; its result is
// IDOK and nobody looks at it.
#pragma once

#include <windows.h>

INT_PTR CALLBACK vote_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

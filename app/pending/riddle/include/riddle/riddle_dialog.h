/*
 * Declares the dialog procedure that the main dialog opens with IDD_RIDDLE.
 */
#pragma once
#include <windows.h>
INT_PTR CALLBACK riddle_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

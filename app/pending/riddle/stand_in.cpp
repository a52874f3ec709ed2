/*
 * Handles no message: FALSE leaves each one to the default dialog processing.
 */
#include "riddle/riddle_dialog.h"
INT_PTR CALLBACK riddle_dialog_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

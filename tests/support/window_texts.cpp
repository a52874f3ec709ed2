/*
 * Texts are read into zeroed 4096-byte buffers: a failed read gives "", a longer text is cut.
 */
#include "tests/support/window_texts.h"

std::string window_text(HWND window)
{
    char text[4096] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string dialog_item_text(HWND dialog, int id)
{
    char text[4096] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

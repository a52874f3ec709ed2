// The texts a user reads on a window: its title and its dialog controls'
// texts, in the program's code page.
#pragma once

#include <windows.h>

#include <string>

std::string window_text(HWND window);
std::string dialog_item_text(HWND dialog, int id);

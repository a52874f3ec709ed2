// What the riddle dialog and the award flow share: their message box flags,
// the status line and the answer field.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <memory>

namespace riddle_ui {

// Every box has only an OK button, comes to the foreground and shows one icon.
constexpr UINT box_warning = MB_OK | MB_ICONWARNING | MB_SETFOREGROUND;          // 0x10030
constexpr UINT box_error = MB_OK | MB_ICONERROR | MB_SETFOREGROUND;              // 0x10010
constexpr UINT box_information = MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND;  // 0x10040
static_assert(box_warning == 0x10030 && box_error == 0x10010 && box_information == 0x10040,
              "message box flags");

// A heap text from malloc (text_append, the answer), freed with free().
struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using HeapText = std::unique_ptr<char, FreeText>;

// Replaces the status line, control 205 of the main dialog.
void set_status(HWND main_window, const char* text);

// The text of the answer field (control 206) exactly as typed; nullptr only
// when memory runs out.
HeapText read_answer(HWND riddle);

}  // namespace riddle_ui

// The display's child window (class "Cracktro", title "KRKR") inside the main
// dialog's frame control; it sets the view size the renderer draws at
// (display_state.h). Start-up
// finds the window by that class and title; its handle is not returned.
#pragma once

#include <windows.h>

#include <cstdint>

// Registers the class and creates the child over the host's whole client
// area. The host has a one-pixel edge on every side.
void create_display_window(HINSTANCE instance, HWND host);

LRESULT CALLBACK display_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

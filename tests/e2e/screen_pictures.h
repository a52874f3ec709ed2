// Pictures a scenario looks at: screenshots of the X display's root window
// (what a person sees, read by ImageMagick's import on the host), sample
// pictures decoded from disk, and the measures that compare them. Pictures
// are TestPicture (rows top first, RGB).
#pragma once

#include "tests/app/rect_fixture.h"

#include <windows.h>

#include <string>
#include <vector>

// The whole root window; an empty picture when the host's tool failed.
TestPicture root_window_screenshot();
// Distinct colours inside `area`.
size_t colours_inside(const TestPicture& picture, const RECT& area);
// Saves `shot` as a PNG artifact of this name and prints its path.
std::string save_screenshot(const TestPicture& shot, const std::string& name);

TestPicture crop(const TestPicture& picture, const RECT& area);
// Any picture file stb reads; an empty picture when it reads none.
TestPicture load_picture(const std::string& path);

// Pixels that differ between two screenshots, inside `area` only, or
// everywhere but in `excluded`.
size_t differences_inside(const TestPicture& a, const TestPicture& b, const RECT& area);
size_t differences_outside(const TestPicture& a, const TestPicture& b,
                           const std::vector<RECT>& excluded);

// How much `shown` looks like `picture` stretched over it: the correlation
// of their mean colours over a coarse grid (each channel centred), -1 to 1.
// A tint and drawings over a part of the view lower it; another picture
// gives about 0.
double likeness(const TestPicture& shown, const TestPicture& picture);

// The screen rectangle of a window's client area.
RECT client_on_screen(HWND window);

// A screenshot once `view` shows the display's frames (many colours, not a
// flat grey or black), taken again every 50 ms up to `timeout_ms`; the
// last one when it never does.
TestPicture screenshot_once_drawn(const RECT& view, DWORD timeout_ms = 15000);

// Returns once a good part of `view` on screen has changed from what it
// showed at the call (the display drew again), or after `timeout_ms`.
void wait_for_view_to_change(const RECT& view, DWORD timeout_ms = 15000);

// The display animating as a person sees it in two screenshots taken about
// half a second apart: many colours in `view` (not a flat grey or black) in
// both, and a good part of it changed between them.
void expect_animation(const TestPicture& first, const TestPicture& second, const RECT& view,
                      const std::string& when);

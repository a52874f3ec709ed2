// The display's frames as the X server holds them. Wine draws an OpenGL
// child window into an X window of its own, kept off screen, and does not
// copy it onto the dialog (checked with Wine 8.0 on Xvfb: BitBlt from the
// screen or from the child's DC gives the frame's grey or black, while the
// off-screen X window holds the animation). So the view is read from that X
// window with the host's X tools (xwininfo, ImageMagick's import), started
// from here as Wine starts any Unix program. Wine keeps that X window only
// with the Composite library (libxcomposite1:i386); without it, it draws
// into a GLX pixmap, which no tool outside the process can read.
#pragma once

#include "tests/app/rect_fixture.h"

#include <windows.h>

// What the X tools could read of a view: Wine's off-screen parent sits at
// (-1, -1), and import clips to the screen, so the view's first row and
// column are not in `pixels`, which starts at view pixel (`left`, `top`).
struct GlView {
    TestPicture pixels;
    int left = 0;
    int top = 0;
};

// The off-screen X window of a `width` x `height` OpenGL child; no pixels
// when none or more than one such window is found, or the tools fail.
GlView gl_view_pixels(int width, int height);

// A screenshot of what the user has before their eyes: the screen, with the
// display's frame pasted where the display window is the one on top.
TestPicture user_view(HWND display);

// The desktop's clipboard as a user fills it with a screen capture: a
// picture put there as a device-independent bitmap (which readers are also
// offered as CF_BITMAP), and read back the same way.
#pragma once

#include "tests/app/rect_fixture.h"

// 24-bit bottom-up CF_DIB, as screen capture tools put it; false when the
// clipboard could not be had within a few seconds.
bool put_on_clipboard(const TestPicture& picture);
// The clipboard's CF_DIB (24 or 32 bits, either row order) as RGB; waits
// while another program holds the clipboard open. Empty when none is there.
TestPicture picture_on_clipboard();
void empty_clipboard();

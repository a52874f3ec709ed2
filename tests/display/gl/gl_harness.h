// A real display under Wine or Windows for the GL tests: a top-level window
// holding a 342 x 182 static frame with a one-pixel edge, the display child
// inside it and the display's current GL context, on the off-screen target
// GRAVULON_DISPLAY_TARGET forces (the FBO, else the DIB section, without it);
// plus textures and pixel reads.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct DisplayHarness {
    HWND top = nullptr;
    HWND host = nullptr;
    HWND display = nullptr;
    HDC device_context = nullptr;
    HGLRC gl_context = nullptr;
    int display_pixel_format = 0;  // of the display window's DC, after the context was made
};

// Made on first use, kept for the whole test run.
const DisplayHarness& display_harness();

struct Rgba {
    int red, green, blue, alpha;
};

// The target's pixels as GL reads them (the FBO, or the DIB section's
// single buffer), rows from the bottom.
class ViewPixels {
public:
    static ViewPixels read();
    Rgba at(int x, int y_from_bottom) const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Writes the pixels as a PNG, top row first; returns the full path or "".
    std::string save_png(const char* name) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> bytes_;
};

// A texture of RGBA pixels, rows from t = 0, with nearest filtering.
uint32_t upload_rgba(int width, int height, const std::vector<uint8_t>& rgba);

// The scene and clock cleared for a test: no letters, no picture, a fully
// transparent logo, no kick, clock at zero.
void reset_display_state();

// How the image sources have the image library make the picture shown behind
// the scene (display_set_picture in frame_renderer.h): colours kept within the
// NTSC-safe range, compressed to DXT, the top row at t = 1.
#pragma once

#include "platform/soil/SOIL.h"

constexpr unsigned picture_texture_flags =
    SOIL_FLAG_NTSC_SAFE_RGB | SOIL_FLAG_COMPRESS_TO_DXT | SOIL_FLAG_INVERT_Y;
static_assert(picture_texture_flags == 176, "the picture texture's flags");

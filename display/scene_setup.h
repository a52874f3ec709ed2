// Builds the display's scene once, before the first frame: the logo's music
// cue, the noise background, the scroller's letters, the font and logo
// textures from the program's resources. Needs a current GL context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bassmod/bassmod.h"

void build_scene();

// The music library's sync procedure for the beat instrument: kicks the logo.
// Runs on a thread of the music library; touches only the bounce timer.
void CALLBACK on_music_beat(HSYNC handle, DWORD data, DWORD user);

// A new 16 x 8 GL_LUMINANCE8 texture of the 128 noise bytes, first row at t = 0.
uint32_t create_noise_texture(const std::vector<uint8_t>& bytes);

// A new texture from resource `id` of the named type "RC_DATA" in the
// program's own module, decoded by SOIL with the top row at t = 1 and
// compressed to DXT; 0 when the resource is missing or cannot be decoded.
uint32_t load_resource_texture(int id);

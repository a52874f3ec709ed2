// The scene's textures: the noise background made from its bytes, and the
// font and logo decoded from the program's resources by the image library.
// Each returns a new GL texture name that the scene owns; needs a current context.
#pragma once

#include <cstdint>
#include <vector>

// A new 16 x 8 GL_LUMINANCE8 texture of the 128 noise bytes, first row at t = 0.
uint32_t create_noise_texture(const std::vector<uint8_t>& bytes);

// A new texture from resource `id` of the named type "RC_DATA" in the
// program's own module, decoded by SOIL with the top row at t = 1 and
// compressed to DXT; 0 when the resource is missing or cannot be decoded.
uint32_t load_resource_texture(int id);

#include "display/scene_textures.h"

#include <windows.h>

#include <GL/gl.h>

#include "display/noise.h"

uint32_t create_noise_texture(const std::vector<uint8_t>& bytes)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of 16 bytes without gaps: the default unpack alignment of 4 divides 16.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, noise_width, noise_height, 0, GL_LUMINANCE,
                 GL_UNSIGNED_BYTE, bytes.data());
    return texture;
}

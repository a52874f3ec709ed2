/*
 * Declares image loading and texture creation. The SOIL_LOAD_ values from 1 to 4 equal the channel
 * count asked for, 0 keeps the file's own, and a reuse_texture_ID of 0 asks for a new texture.
 */
#pragma once
enum { SOIL_LOAD_AUTO = 0, SOIL_LOAD_L = 1, SOIL_LOAD_LA = 2, SOIL_LOAD_RGB = 3, SOIL_LOAD_RGBA = 4 };
unsigned char* SOIL_load_image(const char* filename, int* width, int* height, int* channels,
                               int force_channels);
unsigned int SOIL_load_OGL_texture(const char* filename, int force_channels,
                                   unsigned int reuse_texture_ID, unsigned int flags);
unsigned int SOIL_create_OGL_texture(const unsigned char* const data, int width, int height,
                                     int channels, unsigned int reuse_texture_ID, unsigned int flags);

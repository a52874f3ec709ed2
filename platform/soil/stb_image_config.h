// The one configuration of stb_image: included by the one file that compiles
// its implementation (picture_decoder.cpp). Everything else reaches the
// decoders through picture_decoder.h.
#pragma once

#include <cstdlib>

// Only the decoders the original library has: every other one is attack
// surface for pictures that come from the web. Files are read by the caller
// (in binary mode), so stb_image needs no stdio.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_PSD
#define STBI_ONLY_HDR
// stb_image 2.27 reads state it never wrote from hostile JPEG files (the
// quantisation tables a frame names but no DQT segment defines, among
// others) and turns it into pixels. Its memory starts zeroed, so such a file
// decodes the same on every run instead of showing leftover heap bytes.
#define STBI_MALLOC(size)           std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer)          std::free(pointer)
#include <stb_image.h>

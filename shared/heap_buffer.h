// Owners of memory that comes from malloc: a decoder's pixels (the image
// library's calls hand them out so, and stb_image and libdeflate's callers
// allocate them so), copies of texts taken from the system. Freed with free().
#pragma once

#include <cstdlib>
#include <memory>

struct FreeWithFree {
    void operator()(void* p) const { std::free(p); }
};

template <typename T>
using HeapBuffer = std::unique_ptr<T, FreeWithFree>;

// Decoded pixels, rows top first, as many bytes a pixel as the decoder says.
using PixelBuffer = HeapBuffer<unsigned char>;

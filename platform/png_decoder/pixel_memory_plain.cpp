// Where memory has no pages to advise on (WebAssembly): plain malloc.
#include "platform/png_decoder/pixel_memory.h"

#include <cstdlib>

namespace png_decoder {

unsigned char* allocate_pixel_memory(size_t bytes)
{
    return static_cast<unsigned char*>(std::malloc(bytes));
}

}  // namespace png_decoder

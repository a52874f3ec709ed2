#include "platform/png_decoder/pixel_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace png_decoder {
namespace {

constexpr size_t huge_page = size_t{2} << 20;

}  // namespace

unsigned char* allocate_pixel_memory(size_t bytes)
{
    if (bytes < 4 * huge_page)
        return static_cast<unsigned char*>(std::malloc(bytes));
    const size_t whole_pages = (bytes + huge_page - 1) / huge_page * huge_page;
    void* memory = std::aligned_alloc(huge_page, whole_pages);
    // Only advice: where the system has no huge pages to give, small ones serve.
    if (memory != nullptr)
        madvise(memory, whole_pages, MADV_HUGEPAGE);
    return static_cast<unsigned char*>(memory);
}

}  // namespace png_decoder

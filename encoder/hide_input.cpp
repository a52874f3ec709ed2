#include "encoder/hide_input.h"

namespace {

const uint8_t* read_in_place(void* context, uint32_t offset, uint32_t)
{
    return static_cast<const uint8_t*>(context) + offset;
}

}  // namespace

HideInput memory_input(const uint8_t* bytes, uint32_t size)
{
    HideInput input;
    input.size = size;
    input.read = &read_in_place;
    input.context = const_cast<uint8_t*>(bytes);
    return input;
}

#include "cli/findable_pictures.h"

#include "encoder/stored_name.h"

#include <algorithm>

namespace {

int write_padded(void* context, const PictureSink& sink, uint32_t width, uint32_t height,
                 const uint8_t* rgb)
{
    auto& state = *static_cast<PaddingWriter*>(context);
    if (width >= findable_min_width && height >= findable_min_height)
        return state.next.write(state.next.context, sink, width, height, rgb);
    const uint32_t w = std::max(width, findable_min_width);
    const uint32_t h = std::max(height, findable_min_height);
    state.canvas.assign(size_t{w} * h * 3, 0xFF);
    for (uint32_t y = 0; y < height; ++y)
        std::copy_n(rgb + size_t{y} * width * 3, size_t{width} * 3,
                    state.canvas.data() + size_t{y} * w * 3);
    return state.next.write(state.next.context, sink, w, h, state.canvas.data());
}

}  // namespace

PictureWriter padding_writer(PaddingWriter& state)
{
    return {&write_padded, &state, state.next.extension, state.next.folder};
}

std::string name_to_store(const std::string& name) { return utf8_shortened_to_field(name); }

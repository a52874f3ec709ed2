#include "encoder/rect_layout.h"

#include "engine/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t min_rect_height = 2;
constexpr uint8_t filler_byte = 0xFF;  // shows white after the payload

// Grows both sides together while both are below their maxima ((k + 25) x k),
// then the side that still has room, until width x height x 3 holds `needed`;
// past both maxima (the payload is larger than the maximal picture) on, for
// the refusal to name. The height never leaves its maximum in the step where
// the width has just reached its own and the picture already holds `needed`:
// that picture fits, and one row more would refuse it.
RectDimensions base_dimensions(uint64_t needed, uint32_t max_width, uint32_t max_height)
{
    uint64_t width = min_rect_width;
    uint64_t height = min_rect_height;
    while (width * height * 3 < needed) {
        if (width < max_width || (height >= max_height && max_width <= max_height))
            ++width;
        const bool fits_within_maxima =
            width <= max_width && height <= max_height && width * height * 3 >= needed;
        if (height < max_height ||
            (width >= max_width && max_width >= max_height && !fits_within_maxima))
            ++height;
    }
    return {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

// Takes whole rows or whole columns of spare bytes off the base and keeps the
// smaller candidate; on equal areas the row-trimmed one.
RectDimensions trim_dimensions(RectDimensions base, uint64_t needed)
{
    const uint64_t width = base.width;
    const uint64_t height = base.height;
    const uint64_t spare = width * height * 3 - needed;

    uint64_t trimmed_height = height;
    for (uint64_t s = spare; s > width * 3; s -= width * 3)
        --trimmed_height;
    uint64_t trimmed_width = width;
    for (uint64_t s = spare; s > height * 3; s -= height * 3)
        --trimmed_width;

    if (trimmed_width < width && trimmed_width * height < width * trimmed_height)
        return {static_cast<uint32_t>(trimmed_width), base.height};
    return {base.width, static_cast<uint32_t>(trimmed_height)};
}

}  // namespace

std::optional<RectDimensions> rect_dimensions(const char* name, uint64_t needed, uint32_t max_width,
                                              uint32_t max_height)
{
    const double root = std::sqrt(static_cast<double>(needed));
    const RectDimensions square = {static_cast<uint32_t>(std::floor(root + 0.5)),
                                   static_cast<uint32_t>(std::floor(root)) + 1};
    log_message("%s: squarred dimensions %ux%u\n", name, square.width, square.height);

    const RectDimensions base = base_dimensions(needed, max_width, max_height);
    log_message("%s: base image dimensions %ux%u\n", name, base.width, base.height);

    RectDimensions chosen = trim_dimensions(base, needed);
    if (chosen.width > square.width && chosen.height > square.height)
        chosen = square;
    chosen.width = std::max(chosen.width, min_rect_width);
    chosen.height = std::max(chosen.height, min_rect_height);
    log_message("%s: finals dimensions %ux%u\n", name, chosen.width, chosen.height);

    if (chosen.height > max_height || chosen.width > max_width) {
        log_message("%s: unable to create with thoses dimensions increase dimensions %ux%u\n", name,
                    chosen.width, chosen.height);
        return std::nullopt;
    }
    return chosen;
}

RectHeader build_rect_header(uint32_t size, uint16_t flags, uint32_t width, uint32_t height,
                             const char* name, uint32_t stub_size, uint32_t params,
                             uint32_t data_offset)
{
    RectHeader header;
    header.magic = rect_magic;
    header.flags = flags;
    header.rect_width = width;
    header.rect_height = height;
    const size_t name_length = std::min<size_t>(std::strlen(name), rect_file_name_size);
    std::copy(name, name + name_length, header.file_name.begin());
    header.file_size = size;
    header.stub_size = stub_size;
    header.data_offset = data_offset;
    header.params = params;
    return header;
}

std::unique_ptr<FoundRect> build_rect_with_block(const char* name, const char* field,
                                                 const uint8_t* bytes, uint32_t size,
                                                 uint32_t max_width, uint32_t max_height,
                                                 uint16_t flags, PayloadStart start,
                                                 uint32_t block_size)
{
    if (uint64_t{size} > uint64_t{max_width} * 3 * max_height || !name || !field ||
        max_width < min_rect_width || !bytes || size == 0)
        return nullptr;
    const PayloadLayout payload = analyse_payload_layout(bytes, size, flags, start);
    // The applier takes no patch of 2 stored bytes or fewer (a usable one
    // holds at least "EOF"): "PATCH" and one or two bytes, or those bytes and
    // a stub, would be hidden but never come back out.
    if ((payload.flags & PATCH) && payload.size <= 2)
        return nullptr;
    const uint32_t data_offset = rect_header_size + block_size;
    const auto dimensions =
        rect_dimensions(name, uint64_t{payload.size} + data_offset, max_width, max_height);
    if (!dimensions)
        return nullptr;
    const uint64_t total = uint64_t{dimensions->width} * dimensions->height * 3;
    if (total > SIZE_MAX)
        return nullptr;

    auto rect = std::make_unique<FoundRect>();
    rect->header =
        build_rect_header(payload.size, payload.flags, dimensions->width, dimensions->height, field,
                          payload.stub_size, uint32_t{payload.header_id} << 16, data_offset);
    // The header's room (filled by the write-back below), the block's room
    // (zero until the block is written), the payload, the white filler.
    rect->bytes.reserve(static_cast<size_t>(total));
    rect->bytes.resize(data_offset);
    append_stored_payload(bytes, payload, rect->bytes);
    rect->bytes.resize(static_cast<size_t>(total), filler_byte);

    const uint64_t filled = total - data_offset - payload.size;
    log_message("%s: fill %u image end bytes with %u blancks\n", name,
                static_cast<uint32_t>(filled), static_cast<uint32_t>(filled / 3));
    write_back_header(*rect);
    return rect;
}

std::unique_ptr<FoundRect> build_rect_at(const char* name, const uint8_t* bytes, uint32_t size,
                                         uint32_t max_width, uint32_t max_height, uint16_t flags,
                                         PayloadStart start)
{
    return build_rect_with_block(name, name, bytes, size, max_width, max_height, flags, start, 0);
}

std::unique_ptr<FoundRect> build_rect(const char* name, const uint8_t* bytes, uint32_t size,
                                      uint32_t max_width, uint32_t max_height, uint16_t flags)
{
    return build_rect_at(name, bytes, size, max_width, max_height, flags, PayloadStart::file_start);
}

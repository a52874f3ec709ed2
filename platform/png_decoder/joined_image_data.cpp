#include "platform/png_decoder/joined_image_data.h"

#include <algorithm>
#include <cstring>

namespace png_decoder {
namespace {

// Calls visit(begin, length) for each run of file bytes between two parts of
// the image data that the joined stream, from the first part's data on,
// covers. Parts lie in file order, so part i goes to the stream at or before
// its own place and past where part i - 1 went: the runs are overwritten
// only by the moves of the parts after them.
template <typename Visit>
void for_each_covered_boundary(const PngLayout& layout, Visit visit)
{
    const std::vector<ByteSpan>& parts = layout.image_data;
    const uint8_t* stream_end = parts[0].data + layout.image_data_length;
    const uint8_t* after = parts[0].data + parts[0].length;
    for (size_t i = 1; i < parts.size() && after < stream_end; ++i) {
        visit(after, size_t(std::min(parts[i].data, stream_end) - after));
        after = parts[i].data + parts[i].length;
    }
}

}  // namespace

ByteSpan join_image_data(const PngLayout& layout, std::vector<uint8_t>& joined)
{
    if (layout.image_data.size() == 1)
        return layout.image_data[0];
    joined.reserve(layout.image_data_length);
    for (const ByteSpan& part : layout.image_data)
        joined.insert(joined.end(), part.data, part.data + part.length);
    return {joined.data(), joined.size()};
}

ImageDataJoinedInPlace::ImageDataJoinedInPlace(uint8_t* file, const PngLayout& layout)
    : file_(file), layout_(layout)
{
    size_t covered = 0;
    for_each_covered_boundary(layout, [&](const uint8_t*, size_t length) { covered += length; });
    covered_.reserve(covered);
    for_each_covered_boundary(layout, [&](const uint8_t* run, size_t length) {
        covered_.insert(covered_.end(), run, run + length);
    });
    uint8_t* const start = writable(layout.image_data[0].data);
    uint8_t* out = start;
    for (const ByteSpan& part : layout.image_data) {
        if (out != part.data)
            std::memmove(out, part.data, part.length);
        out += part.length;
    }
    stream_ = {start, layout.image_data_length};
}

void ImageDataJoinedInPlace::put_back()
{
    // Last part first: each part's own place lies past the stream's places
    // of the parts before it, which are still to be moved back.
    const std::vector<ByteSpan>& parts = layout_.image_data;
    size_t in_stream = stream_.length;
    for (size_t i = parts.size(); i-- > 1;) {
        in_stream -= parts[i].length;
        if (stream_.data + in_stream != parts[i].data)
            std::memmove(writable(parts[i].data), stream_.data + in_stream, parts[i].length);
    }
    size_t kept = 0;
    for_each_covered_boundary(layout_, [&](const uint8_t* run, size_t length) {
        std::memcpy(writable(run), covered_.data() + kept, length);
        kept += length;
    });
}

}  // namespace png_decoder

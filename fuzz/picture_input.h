// The input of the targets that extract from a picture (extract_rects,
// page_files), little-endian:
//   0  width (2 bytes), 2  height (2 bytes): at most 65536 pixels in all
//   4  options: bit 0 the samples' password is given, bit 1 the home key's
//      text is given as the password (bit 0 wins), bit 2 a file lies in the
//      folder before the extraction (a target for an IPS patch rect):
//        1 byte name length, the name (kept to letters, digits, . _ -),
//        2 bytes file length, its bytes
//   then the RGB bytes, rows top to bottom; a short picture is filled with
//   white (0xFF), as a screen capture around a small picture would be.
#pragma once

#include "engine/key_stream.h"
#include "fuzz/private_directory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fuzz_files {

struct PictureInput {
    uint32_t width = 0;
    uint32_t height = 0;
    const char* password = nullptr;
    bool place = false;  // a file lies in the folder first: placed_name, placed_bytes
    std::string placed_name;
    std::vector<uint8_t> placed_bytes;
    std::vector<uint8_t> rgb;  // exactly width x height x 3, so that a read past it is caught
};

namespace picture_input_detail {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool take(size_t n) { return size - pos >= n ? (pos += n, true) : false; }
    uint32_t u8() { return take(1) ? data[pos - 1] : 0; }
    uint32_t u16() { return take(2) ? data[pos - 2] | data[pos - 1] << 8 : 0; }
    // What is left of the input, at most `n` bytes of it, taken.
    std::vector<uint8_t> bytes(size_t n)
    {
        const size_t at = pos;
        take(std::min(n, size - pos));
        return std::vector<uint8_t>(data + at, data + pos);
    }
};

}  // namespace picture_input_detail

// The picture and its options, or none for a header that is cut short or
// asks for more than 65536 pixels.
inline std::optional<PictureInput> read_picture_input(const uint8_t* data, size_t size)
{
    constexpr uint32_t max_pixels = 65536;
    picture_input_detail::Reader in{data, size};
    PictureInput input;
    input.width = in.u16();
    input.height = in.u16();
    const uint32_t options = in.u8();
    if (in.pos != 5 || uint64_t{input.width} * input.height > max_pixels)
        return std::nullopt;
    input.password = (options & 1) ? "Gravulon rocks" : (options & 2) ? home_key() : nullptr;
    input.place = options & 4;
    if (input.place) {
        const std::vector<uint8_t> name = in.bytes(in.u8());
        input.placed_name = plain_file_name(name.data(), name.size());
        input.placed_bytes = in.bytes(in.u16());
    }
    input.rgb.assign(size_t{input.width} * input.height * 3, 0xFF);
    std::copy_n(data + in.pos, std::min(input.rgb.size(), size - in.pos), input.rgb.begin());
    return input;
}

}  // namespace fuzz_files

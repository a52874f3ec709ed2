#include "platform/soil/picture_decoder.h"

#include "platform/soil/dds_decoder.h"
#include "platform/soil/dds_header.h"
#include "platform/soil/jpeg_guard.h"
#include "platform/soil/png_fast_path.h"
#include "platform/soil/png_guard.h"
#include "shared/little_endian.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/soil/stb_image_config.h"

namespace soil_standin {
namespace {

uint8_t grey(const uint8_t* rgb)
{
    return uint8_t((rgb[0] * 77 + rgb[1] * 150 + rgb[2] * 29) >> 8);
}

void convert_pixel(const uint8_t* s, int from, uint8_t* d, int to)
{
    const bool colour = from >= 3;
    const uint8_t luminance = colour ? grey(s) : s[0];
    const uint8_t alpha = (from == 2 || from == 4) ? s[from - 1] : 255;
    if (to <= 2) {
        d[0] = luminance;
        if (to == 2)
            d[1] = alpha;
        return;
    }
    d[0] = s[0];
    d[1] = colour ? s[1] : s[0];
    d[2] = colour ? s[2] : s[0];
    if (to == 4)
        d[3] = alpha;
}

// stb_image names an unknown PNG chunk by writing its four bytes, taken from
// the file, into a shared static text; give a constant text instead.
const char* constant_reason(const char* reason)
{
    static const char unknown_chunk[] = " PNG chunk not known";
    if (reason != nullptr && std::strlen(reason) == 4 + std::strlen(unknown_chunk) &&
        std::strcmp(reason + 4, unknown_chunk) == 0)
        return "PNG chunk not known";
    return reason;
}

// A 32-bit BI_RGB BMP with the 40-byte header: its fourth byte is reserved
// (often garbage or zero). The original library reads such pictures as RGB;
// stb_image 2.27 would take the byte for alpha.
bool bmp_with_reserved_byte(const uint8_t* bytes, size_t length)
{
    if (length < 34 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const uint32_t header_size = read_u32le(bytes + 14);
    const unsigned bits = read_u16le(bytes + 28);
    const uint32_t compression = read_u32le(bytes + 30);
    return header_size == 40 && bits == 32 && compression == 0;
}

void make_opaque(DecodedPicture& picture, int layout)
{
    const size_t count = size_t(picture.width) * size_t(picture.height);
    if (layout == 2 || layout == 4)
        for (size_t i = 0; i < count; ++i)
            picture.pixels.get()[i * size_t(layout) + size_t(layout - 1)] = 255;
}

bool starts_with(const uint8_t* bytes, size_t length, const char* text)
{
    const size_t n = std::strlen(text);
    return length >= n && std::memcmp(bytes, text, n) == 0;
}

bool looks_like_radiance(const uint8_t* bytes, size_t length)
{
    return starts_with(bytes, length, "#?RADIANCE\n") || starts_with(bytes, length, "#?RGBE\n");
}

// stb's Radiance reader takes each pixel of an unencoded picture with one
// read into a buffer on its stack and ignores a short read: from memory, the
// pixels past the end of a cut file would be whatever that stack held. Read
// through callbacks instead, which fill the rest of a short read with zeros.
struct ZeroFilledReader {
    const uint8_t* bytes;
    size_t length;
    size_t pos;
};

int read_zero_filled(void* user, char* data, int size)
{
    auto* reader = static_cast<ZeroFilledReader*>(user);
    const size_t wanted = size > 0 ? size_t(size) : 0;
    const size_t got = std::min(wanted, reader->length - reader->pos);
    std::memcpy(data, reader->bytes + reader->pos, got);
    std::memset(data + got, 0, wanted - got);
    reader->pos += got;
    return int(got);
}

void skip_bytes(void* user, int n)
{
    auto* reader = static_cast<ZeroFilledReader*>(user);
    const size_t skip = n > 0 ? size_t(n) : 0;
    reader->pos += std::min(skip, reader->length - reader->pos);
}

int at_end(void* user)
{
    const auto* reader = static_cast<const ZeroFilledReader*>(user);
    return reader->pos >= reader->length;
}

unsigned char* load_radiance(const uint8_t* bytes, size_t length, DecodedPicture& picture,
                             int force_channels)
{
    const stbi_io_callbacks callbacks = {read_zero_filled, skip_bytes, at_end};
    ZeroFilledReader reader{bytes, length, 0};
    return stbi_load_from_callbacks(&callbacks, &reader, &picture.width, &picture.height,
                                    &picture.channels, force_channels);
}

DecodedPicture decode_with_stb(const uint8_t* bytes, size_t length, int force_channels)
{
    DecodedPicture picture;
    if (length > size_t(INT_MAX)) {
        picture.reason = "file too large";
        return picture;
    }
    picture.reason = looks_like_jpeg(bytes, length) ? jpeg_table_fault(bytes, length)
                                                    : png_data_fault(bytes, length);
    if (picture.reason != nullptr)
        return picture;
    picture.pixels.reset(looks_like_radiance(bytes, length)
                             ? load_radiance(bytes, length, picture, force_channels)
                             : stbi_load_from_memory(bytes, int(length), &picture.width,
                                                     &picture.height, &picture.channels,
                                                     force_channels));
    if (!picture.pixels) {
        picture.reason = constant_reason(stbi_failure_reason());
    } else if (bmp_with_reserved_byte(bytes, length) && picture.channels == 4) {
        picture.channels = 3;
        if (force_channels == 0) {
            picture.pixels =
                convert_channels(std::move(picture.pixels), 4, 3, picture.width, picture.height);
            if (!picture.pixels)
                picture.reason = "Out of memory";
        } else {
            make_opaque(picture, force_channels);
        }
    }
    return picture;
}

// The best case of each format's compression, in pixels per file byte:
// 1-bit BMP rows (8); TGA and PSD runs of 128 one-byte pixels in 2 bytes
// (64), which also covers Radiance runs; JPEG 1024, four times the 256 of
// 64 grey pixels coded in 2 bits, for progressive end-of-band runs; deflate's
// limit of 1032 bytes from one, times 8 one-bit PNG pixels per byte (8256);
// DXT1's 16 pixels in 8 bytes (DDS, whose reader checks its data anyway).
uint32_t best_pixels_per_byte(const uint8_t* bytes, size_t length)
{
    if (looks_like_png(bytes, length))
        return 8256;
    if (looks_like_jpeg(bytes, length))
        return 1024;
    if (starts_with(bytes, length, "BM"))
        return 8;
    return 64;
}

}  // namespace

bool read_claimed_size(const uint8_t* bytes, size_t length, ClaimedSize& size)
{
    if (bytes == nullptr)
        return false;
    if (looks_like_dds(bytes, length)) {
        if (length < 20)
            return false;
        size.height = read_u32le(bytes + 12);
        size.width = read_u32le(bytes + 16);
        size.pixels_per_byte = 2;
        return true;
    }
    // A file a guard refuses is left to the decoder, which refuses it.
    if (looks_like_jpeg(bytes, length) ? jpeg_table_fault(bytes, length) != nullptr
                                       : png_data_fault(bytes, length) != nullptr)
        return false;
    int width = 0, height = 0, channels = 0;
    if (length > size_t(INT_MAX) ||
        !stbi_info_from_memory(bytes, int(length), &width, &height, &channels))
        return false;
    // stb_image's probe gives a top-down BMP's height as the file has it,
    // negative.
    size.width = uint32_t(width);
    size.height = height < 0 ? 0u - uint32_t(height) : uint32_t(height);
    size.pixels_per_byte = best_pixels_per_byte(bytes, length);
    return true;
}

PixelBuffer convert_channels(PixelBuffer pixels, int from, int to, int width, int height)
{
    const size_t count = size_t(width) * size_t(height);
    PixelBuffer converted(static_cast<unsigned char*>(std::malloc(count * size_t(to))));
    if (converted) {
        for (size_t i = 0; i < count; ++i)
            convert_pixel(pixels.get() + i * size_t(from), from, converted.get() + i * size_t(to),
                          to);
    }
    return converted;
}

namespace {

// Any file may claim this many pixels whatever its length: small enough to
// decode in a moment, large enough for every honest small picture.
constexpr uint64_t pixels_any_file_may_claim = uint64_t{1} << 20;

// Refuses, before any decoding, a header that claims more pixels than its
// bytes can hold, or than the caller decodes: such a file would cost memory
// and time for pixels that are not there.
bool claim_refused(const uint8_t* bytes, size_t length, uint64_t max_pixels,
                   DecodedPicture& picture)
{
    ClaimedSize size;
    if (!read_claimed_size(bytes, length, size))
        return false;  // the decoder refuses what its probe does not know
    // The DDS reader checks its header and data itself, with its own reasons.
    DdsSurface surface;
    if (looks_like_dds(bytes, length) && read_dds_header(bytes, length, surface) != nullptr)
        return false;
    const uint64_t pixels = uint64_t{size.width} * size.height;
    if (pixels > pixels_any_file_may_claim && pixels / size.pixels_per_byte > length) {
        picture.failure = DecodeFailure::more_than_its_bytes;
        picture.reason = "claims more pixels than its bytes can hold";
    } else if (pixels > max_pixels) {
        picture.failure = DecodeFailure::more_than_the_cap;
        picture.reason = "too large";
    } else {
        return false;
    }
    picture.claimed = size;
    return true;
}

// Every decoder but the fast PNG one.
DecodedPicture decode_by_format(const uint8_t* bytes, size_t length, int force_channels)
{
    if (looks_like_dds(bytes, length))
        return decode_dds(bytes, length, force_channels);
    return decode_with_stb(bytes, length, force_channels);
}

DecodedPicture decode_any(const uint8_t* bytes, size_t length, int force_channels)
{
    DecodedPicture png;
    if (looks_like_png(bytes, length) && decode_png_fast(bytes, length, force_channels, png))
        return png;
    return decode_by_format(bytes, length, force_channels);
}

DecodedPicture decode_any_given_up(std::vector<uint8_t>& file, int force_channels)
{
    DecodedPicture png;
    if (looks_like_png(file.data(), file.size()) &&
        decode_png_fast_in_place(file, force_channels, png))
        return png;
    return decode_by_format(file.data(), file.size(), force_channels);
}

// The decoders' reasons for memory they could not have: stb_image's, the
// DDS reader's and the conversion's.
bool out_of_memory(const char* reason)
{
    return reason != nullptr &&
           (std::strcmp(reason, "outofmem") == 0 || std::strcmp(reason, "Out of memory") == 0);
}

DecodedPicture refused(const char* reason)
{
    DecodedPicture picture;
    picture.failure = DecodeFailure::not_a_picture;
    picture.reason = reason;
    return picture;
}

// The checks of the arguments and of the header's claim, then `decode`'s
// pixels, with the failure named.
template <typename Decode>
DecodedPicture decode_checked(const uint8_t* bytes, size_t length, int force_channels,
                              uint64_t max_pixels, Decode decode)
{
    if (bytes == nullptr)
        return refused("NULL buffer");
    if (force_channels < 0 || force_channels > 4)
        return refused("bad req_comp");
    DecodedPicture picture;
    if (claim_refused(bytes, length, max_pixels, picture))
        return picture;
    picture = decode();
    if (!picture.pixels) {
        picture.failure = out_of_memory(picture.reason) ? DecodeFailure::out_of_memory
                                                        : DecodeFailure::not_a_picture;
        if (picture.reason == nullptr)
            picture.reason = "unknown image type";
    }
    return picture;
}

}  // namespace

DecodedPicture decode_picture(const uint8_t* bytes, size_t length, int force_channels,
                              uint64_t max_pixels)
{
    static const uint8_t no_bytes[1] = {0};
    if (bytes == nullptr && length == 0)
        bytes = no_bytes;
    return decode_checked(bytes, length, force_channels, max_pixels,
                          [&] { return decode_any(bytes, length, force_channels); });
}

DecodedPicture decode_given_up_picture(std::vector<uint8_t>&& file, int force_channels,
                                       uint64_t max_pixels)
{
    std::vector<uint8_t> bytes = std::move(file);
    if (bytes.empty())
        return decode_picture(nullptr, 0, force_channels, max_pixels);
    return decode_checked(bytes.data(), bytes.size(), force_channels, max_pixels,
                          [&] { return decode_any_given_up(bytes, force_channels); });
}

}  // namespace soil_standin

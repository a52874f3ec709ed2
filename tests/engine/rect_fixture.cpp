/*
 * Builds the bytes that the engine tests feed in, all from one RectSpec. make_header turns the
 * spec into a header, rect_stream puts the encoded header and the payload into a buffer of width *
 * height * 3 bytes, and make_found_rect and TestPicture::place both start from that stream, so a
 * lone rect and one inside a picture agree.
 */
#include "tests/engine/rect_fixture.h"

#include <algorithm>
#include <random>

RectSpec spec_of(const char* name, const std::vector<uint8_t>& payload, uint16_t flags,
                 uint32_t params)
{
    RectSpec spec;
    spec.name = name;
    spec.flags = static_cast<uint16_t>(VERSION_1 | flags);
    spec.params = params;
    spec.payload = payload;
    return spec;
}

RectHeader make_header(const RectSpec& spec)
{
    RectHeader h;
    h.magic = rect_magic;
    h.flags = spec.flags;
    h.rect_width = spec.width;
    h.rect_height = spec.height;
    std::copy_n(spec.name.begin(), std::min<size_t>(spec.name.size(), rect_file_name_size),
                h.file_name.begin());
    // The override lets a test store a length that disagrees with the payload, as hidden or
    // malformed rects need.
    h.file_size =
        spec.override_file_size ? spec.file_size : static_cast<uint32_t>(spec.payload.size());
    h.stub_size = spec.stub_size;
    h.data_offset = spec.data_offset;
    h.params = spec.params;
    return h;
}

std::vector<uint8_t> rect_stream(const RectSpec& spec)
{
    std::vector<uint8_t> stream(static_cast<size_t>(spec.width) * spec.height * 3, 0xFF);
    std::vector<uint8_t> header(rect_header_size);
    encode_rect_header(make_header(spec), header.data());
    std::copy_n(header.begin(), std::min(header.size(), stream.size()), stream.begin());
    // The payload is cut at the end of the stream while file_size keeps the full length. It is
    // written after the header, so a data_offset below 80 overwrites header bytes.
    for (size_t i = 0; i < spec.payload.size() && spec.data_offset + i < stream.size(); ++i)
        stream[spec.data_offset + i] = spec.payload[i];
    return stream;
}

FoundRect make_found_rect(const RectSpec& spec)
{
    FoundRect rect;
    rect.header = make_header(spec);
    rect.bytes = rect_stream(spec);
    return rect;
}

// bits must divide 8 and not be 0. With 2 bits, 0x8D over filler 0xA5 becomes A5 A7 A4 A6.
std::vector<uint8_t> hide_in_low_bits(const std::vector<uint8_t>& payload, uint32_t bits,
                                      std::vector<uint8_t> cover)
{
    const uint32_t group = 8 / bits;
    const uint8_t mask = static_cast<uint8_t>((1u << bits) - 1);
    cover.resize(std::max(cover.size(), payload.size() * group), 0xA5);
    for (size_t j = 0; j < payload.size(); ++j)
        for (uint32_t k = 0; k < group; ++k) {
            uint8_t& b = cover[j * group + k];
            b = static_cast<uint8_t>((b & ~mask) | ((payload[j] >> (k * bits)) & mask));
        }
    return cover;
}

TestPicture::TestPicture(uint32_t width, uint32_t height, uint8_t fill)
    : width_(width), height_(height), rgb_(static_cast<size_t>(width) * height * 3, fill)
{
}

void TestPicture::fill_noise(uint32_t seed)
{
    // The standard fixes the mt19937 sequence, so a seed gives the same picture on every platform.
    std::mt19937 random(seed);
    for (uint8_t& b : rgb_)
        b = static_cast<uint8_t>(random());
}

void TestPicture::place(const RectSpec& spec, uint32_t x, uint32_t y)
{
    const std::vector<uint8_t> stream = rect_stream(spec);
    const size_t row_bytes = static_cast<size_t>(spec.width) * 3;
    for (uint32_t r = 0; r < spec.height; ++r)
        std::copy_n(stream.begin() + r * row_bytes, row_bytes,
                    rgb_.begin() + ((static_cast<size_t>(y) + r) * width_ + x) * 3);
}

// index counts bytes, not pixels: pixel p starts at 3 * p. Nothing checks that the bytes fit.
void TestPicture::put(uint32_t index, const std::vector<uint8_t>& bytes)
{
    std::copy(bytes.begin(), bytes.end(), rgb_.begin() + index);
}

std::vector<uint8_t> bytes_of(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

#include "platform/png_decoder/truecolour_png.h"

#include "platform/png_decoder/joined_image_data.h"
#include "platform/png_decoder/pixel_memory.h"
#include "platform/png_decoder/png_chunks.h"
#include "platform/png_decoder/png_unfilter.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace png_decoder {
namespace {

// Deflate's densest code: a 258-byte match in two bits (one-bit length and
// distance codes), so n bytes of data inflate to at most 1032 n bytes.
constexpr uint64_t most_inflated_per_byte = 1032;

constexpr uint8_t colour_rgb = 2;
constexpr uint8_t colour_rgba = 6;

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// What the rows look like once the header is known to be sound.
struct RowPlan {
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned pixel_bytes = 0;   // in the file: 3 or 4
    unsigned layout = 0;        // given: 3 or 4
    size_t row_bytes = 0;       // in the file, without the filter byte
    size_t filtered_bytes = 0;  // height x (row_bytes + 1): the inflated data
};

bool kind_taken(const PngHeader& h)
{
    return h.bit_depth == 8 && (h.colour_type == colour_rgb || h.colour_type == colour_rgba) &&
           h.compression == 0 && h.filter_method == 0 && h.interlace == 0;
}

// The layout given for a request, or 0 when the request is not taken.
unsigned layout_for(unsigned pixel_bytes, int force_channels)
{
    if (force_channels == 0)
        return pixel_bytes;
    if (force_channels == 3)
        return 3;
    return force_channels == 4 && pixel_bytes == 4 ? 4 : 0;
}

// Checks the header's size against the cap and the data against the size,
// before anything is allocated. Null when both hold.
const char* plan_rows(const PngLayout& layout, uint64_t max_pixels, RowPlan& plan)
{
    const PngHeader& h = layout.header;
    if (h.width == 0 || h.height == 0)
        return "0-pixel image";
    if (uint64_t{h.width} * h.height > max_pixels)
        return "too large";
    plan.width = h.width;
    plan.height = h.height;
    const uint64_t row_bytes = uint64_t{h.width} * plan.pixel_bytes;
    const uint64_t filtered = (row_bytes + 1) * h.height;
    if (filtered > layout.image_data_length * most_inflated_per_byte)
        return "not enough pixels";
    if (filtered > SIZE_MAX / 2)
        return "too large";
    plan.row_bytes = size_t(row_bytes);
    plan.filtered_bytes = size_t(filtered);
    return nullptr;
}

enum class Inflated { whole, corrupt, short_rows, longer };

Inflated inflate_rows(const ByteSpan& stream, unsigned char* out, size_t bytes)
{
    std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater)
        throw std::bad_alloc();
    size_t produced = 0;
    switch (libdeflate_zlib_decompress(inflater.get(), stream.data, stream.length, out, bytes,
                                       &produced)) {
    case LIBDEFLATE_SUCCESS: return produced == bytes ? Inflated::whole : Inflated::short_rows;
    case LIBDEFLATE_INSUFFICIENT_SPACE: return Inflated::longer;
    default: return Inflated::corrupt;
    }
}

// Row r of the inflated data starts at r x (row_bytes + 1) with its filter
// byte; unfiltered, it goes to r x row_bytes. Each row's place lies before
// its own data and after the rows before it, so the rows are packed in the
// one buffer as they are unfiltered. Two Paeth rows in a row go together
// where the forms allow: the lower one into `pair_row` aside (its place
// still holds the end of the upper one's data), then into its place.
// `zero_row` is all zeros. Null, or the reason.
const char* unfilter_packed(unsigned char* buffer, const RowPlan& plan, const uint8_t* zero_row,
                            uint8_t* pair_row)
{
    const RowUnfilters& forms = best_unfilters();
    const size_t stride = plan.row_bytes + 1;
    const uint8_t* prior = zero_row;
    for (size_t r = 0; r < plan.height; ++r) {
        const unsigned char* raw = buffer + r * stride;
        if (raw[0] >= row_filter_count)
            return "invalid filter";
        unsigned char* out = buffer + r * plan.row_bytes;
        if (raw[0] == filter_paeth && forms.paeth_pair != nullptr && r + 1 < plan.height &&
            raw[stride] == filter_paeth) {
            forms.paeth_pair(raw + 1, raw + stride + 1, prior, out, pair_row, plan.row_bytes,
                             plan.pixel_bytes);
            ++r;
            out += plan.row_bytes;
            std::memcpy(out, pair_row, plan.row_bytes);
        } else {
            forms.by_filter[raw[0]](raw + 1, prior, out, plan.row_bytes, plan.pixel_bytes);
        }
        prior = out;
    }
    return nullptr;
}

// RGBA rows given as RGB: each row is unfiltered into one of two rows aside
// (the one above stays whole there, alpha and all), then packed without its
// alpha into its place in the buffer.
const char* unfilter_without_alpha(unsigned char* buffer, const RowPlan& plan, uint8_t* rows_aside)
{
    const RowUnfilters& forms = best_unfilters();
    uint8_t* prior = rows_aside;  // zeros above the first row
    uint8_t* current = rows_aside + plan.row_bytes;
    for (size_t r = 0; r < plan.height; ++r) {
        const unsigned char* raw = buffer + r * (plan.row_bytes + 1);
        if (raw[0] >= row_filter_count)
            return "invalid filter";
        forms.by_filter[raw[0]](raw + 1, prior, current, plan.row_bytes, 4);
        unsigned char* out = buffer + r * size_t{plan.width} * 3;
        for (size_t x = 0; x < plan.width; ++x) {
            out[x * 3] = current[x * 4];
            out[x * 3 + 1] = current[x * 4 + 1];
            out[x * 3 + 2] = current[x * 4 + 2];
        }
        std::swap(prior, current);
    }
    return nullptr;
}

const char* unfilter_rows(unsigned char* buffer, const RowPlan& plan)
{
    // calloc: the system's zero pages, touched only where a row reads them.
    PixelBuffer aside(static_cast<unsigned char*>(std::calloc(2, plan.row_bytes)));
    if (!aside)
        throw std::bad_alloc();
    return plan.layout == plan.pixel_bytes
               ? unfilter_packed(buffer, plan, aside.get(), aside.get() + plan.row_bytes)
               : unfilter_without_alpha(buffer, plan, aside.get());
}

TruecolourPng refused(const char* failure)
{
    TruecolourPng png;
    png.outcome = PngOutcome::refused;
    png.failure = failure;
    return png;
}

// The layout read and the rows planned, or the outcome reached without
// inflating anything.
struct Planned {
    PngLayout layout;
    RowPlan plan;
    std::optional<TruecolourPng> outcome;
};

Planned plan_decoding(const uint8_t* bytes, size_t length, int force_channels, uint64_t max_pixels)
{
    Planned p;
    if (!read_png_header(bytes, length, p.layout.header) || !kind_taken(p.layout.header)) {
        p.outcome.emplace();
        return p;
    }
    p.plan.pixel_bytes = p.layout.header.colour_type == colour_rgba ? 4 : 3;
    p.plan.layout = layout_for(p.plan.pixel_bytes, force_channels);
    if (p.plan.layout == 0) {
        p.outcome.emplace();
    } else if (const char* fault = read_png_layout(bytes, length, p.layout)) {
        p.outcome = refused(fault);
    } else if (p.layout.transparency || p.layout.apple_chunk) {
        // A colour key (tRNS) makes RGB pictures RGBA, and Apple's variant
        // stores BGR: both are the general decoder's.
        p.outcome.emplace();
    } else if (const char* fault = plan_rows(p.layout, max_pixels, p.plan)) {
        p.outcome = refused(fault);
    }
    return p;
}

// The pixels of rows inflated whole, or the reason they were not.
TruecolourPng decode_inflated(Inflated inflated, PixelBuffer buffer, const RowPlan& plan)
{
    switch (inflated) {
    case Inflated::whole: break;
    case Inflated::corrupt: return refused("corrupt deflate data");
    case Inflated::short_rows: return refused("not enough pixels");
    case Inflated::longer:
        return TruecolourPng{};  // sound but unusual: left to the general decoder
    }
    if (const char* fault = unfilter_rows(buffer.get(), plan))
        return refused(fault);
    TruecolourPng png;
    png.outcome = PngOutcome::decoded;
    png.pixels = std::move(buffer);
    png.width = plan.width;
    png.height = plan.height;
    png.channels = int(plan.pixel_bytes);
    png.layout = int(plan.layout);
    return png;
}

TruecolourPng decode_kept(const Planned& p)
{
    std::vector<uint8_t> joined;
    const ByteSpan stream = join_image_data(p.layout, joined);
    PixelBuffer buffer(allocate_pixel_memory(p.plan.filtered_bytes));
    if (!buffer)
        return refused("outofmem");
    const Inflated inflated = inflate_rows(stream, buffer.get(), p.plan.filtered_bytes);
    return decode_inflated(inflated, std::move(buffer), p.plan);
}

// Inflates the data joined in place; a stream that runs past the rows puts
// the file back for the general decoder, which takes such streams.
Inflated inflate_in_place(uint8_t* file, const PngLayout& layout, unsigned char* out, size_t bytes)
{
    ImageDataJoinedInPlace joined(file, layout);
    const Inflated inflated = inflate_rows(joined.stream(), out, bytes);
    if (inflated == Inflated::longer)
        joined.put_back();
    return inflated;
}

TruecolourPng decode_given_up(std::vector<uint8_t>& file, const Planned& p)
{
    PixelBuffer buffer(allocate_pixel_memory(p.plan.filtered_bytes));
    if (!buffer)
        return refused("outofmem");
    const Inflated inflated =
        inflate_in_place(file.data(), p.layout, buffer.get(), p.plan.filtered_bytes);
    if (inflated != Inflated::longer)
        std::vector<uint8_t>().swap(file);  // before the rows are unfiltered
    return decode_inflated(inflated, std::move(buffer), p.plan);
}

}  // namespace

TruecolourPng decode_truecolour_png(const uint8_t* bytes, size_t length, int force_channels,
                                    uint64_t max_pixels)
{
    Planned p = plan_decoding(bytes, length, force_channels, max_pixels);
    if (p.outcome)
        return std::move(*p.outcome);
    try {
        return decode_kept(p);
    } catch (const std::bad_alloc&) {
        return refused("outofmem");
    }
}

TruecolourPng decode_truecolour_png_in_place(std::vector<uint8_t>& file, int force_channels,
                                             uint64_t max_pixels)
{
    Planned p = plan_decoding(file.data(), file.size(), force_channels, max_pixels);
    TruecolourPng png;
    if (p.outcome) {
        png = std::move(*p.outcome);
    } else {
        try {
            png = decode_given_up(file, p);
        } catch (const std::bad_alloc&) {
            png = refused("outofmem");
        }
    }
    if (png.outcome != PngOutcome::not_taken)
        std::vector<uint8_t>().swap(file);
    return png;
}

}  // namespace png_decoder

#include "platform/png_decoder/png_unfilter.h"

#include <cstdlib>
#include <cstring>

namespace png_decoder {
namespace {

// Rows are unfiltered byte by byte in increasing order: out[i] is written
// after raw[i] is read, and out <= raw, so no raw byte is overwritten
// before it is read.

void unfilter_none(const uint8_t* raw, const uint8_t*, uint8_t* out, size_t bytes, unsigned)
{
    std::memmove(out, raw, bytes);
}

void unfilter_sub(const uint8_t* raw, const uint8_t*, uint8_t* out, size_t bytes, unsigned bpp)
{
    for (size_t i = 0; i < bpp; ++i)
        out[i] = raw[i];
    for (size_t i = bpp; i < bytes; ++i)
        out[i] = uint8_t(raw[i] + out[i - bpp]);
}

void unfilter_up(const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t bytes, unsigned)
{
    for (size_t i = 0; i < bytes; ++i)
        out[i] = uint8_t(raw[i] + prior[i]);
}

void unfilter_average(const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t bytes,
                      unsigned bpp)
{
    for (size_t i = 0; i < bpp; ++i)
        out[i] = uint8_t(raw[i] + (prior[i] >> 1));
    for (size_t i = bpp; i < bytes; ++i)
        out[i] = uint8_t(raw[i] + ((out[i - bpp] + prior[i]) >> 1));
}

// The neighbour (left a, above b, above-left c) nearest to a + b - c, ties
// going to a, then b.
uint8_t paeth_predictor(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

void unfilter_paeth(const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t bytes,
                    unsigned bpp)
{
    for (size_t i = 0; i < bpp; ++i)
        out[i] = uint8_t(raw[i] + prior[i]);  // a and c are 0: b is nearest
    for (size_t i = bpp; i < bytes; ++i)
        out[i] = uint8_t(raw[i] + paeth_predictor(out[i - bpp], prior[i], prior[i - bpp]));
}

}  // namespace

const RowUnfilters& scalar_unfilters()
{
    static const RowUnfilters forms = {
        {unfilter_none, unfilter_sub, unfilter_up, unfilter_average, unfilter_paeth}, nullptr};
    return forms;
}

}  // namespace png_decoder

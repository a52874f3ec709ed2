// Every form of every row filter (scalar, SSE2, SSE4.1 where the processor
// has it) undoes the filter as the format defines it, for 3- and 4-byte
// pixels, on rows of every length class the wide forms treat apart, with
// the result written apart, over the row itself, and packed a few bytes
// before it as the decoder does.
#include "platform/png_decoder/png_unfilter.h"
#include "platform/png_decoder/png_unfilter_sse.h"
#include "tests/png_decoder/png_maker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using png_decoder::RowUnfilters;
using png_maker::Bytes;

struct Forms {
    const char* name;
    const RowUnfilters* (*get)();  // null when this processor cannot run them
};

const Forms forms[] = {
    {"scalar", [] { return &png_decoder::scalar_unfilters(); }},
    {"sse2", [] { return &png_decoder::sse2_unfilters(); }},
    {"sse41",
     []() -> const RowUnfilters* {
         return __builtin_cpu_supports("sse4.1") ? &png_decoder::sse41_unfilters() : nullptr;
     }},
    {"best", [] { return &png_decoder::best_unfilters(); }},
};

// Where the unfiltered row goes, relative to the raw row in one buffer.
enum class Place { apart, over_itself, one_byte_before, nine_bytes_before };

// Unfilters rows 0 and 1 of a two-row picture and compares them with the
// pixels they were filtered from.
void expect_rows_restored(const RowUnfilters& f, uint8_t filter, unsigned bpp, uint32_t width,
                          Place place, const std::string& what)
{
    const Bytes pixels = png_maker::test_pixels(width, 2, bpp, width * 31 + filter);
    const Bytes filtered = png_maker::filter_rows(pixels, width, 2, bpp, {filter});
    const size_t row = size_t{width} * bpp;
    const Bytes zeros(row, 0);
    Bytes unfiltered[2];
    for (size_t y = 0; y < 2; ++y) {
        const size_t shift = place == Place::one_byte_before     ? 1
                             : place == Place::nine_bytes_before ? 9
                                                                 : 0;
        Bytes buffer(shift + row);
        std::copy_n(filtered.begin() + y * (row + 1) + 1, row, buffer.begin() + shift);
        Bytes apart(row);
        uint8_t* out = place == Place::apart ? apart.data() : buffer.data();
        const uint8_t* prior = y == 0 ? zeros.data() : unfiltered[0].data();
        f.by_filter[filter](buffer.data() + shift, prior, out, row, bpp);
        unfiltered[y].assign(out, out + row);
        EXPECT_EQ(unfiltered[y], Bytes(pixels.begin() + y * row, pixels.begin() + (y + 1) * row))
            << what << ", row " << y;
    }
}

TEST(UnfilterRow, EveryFormUndoesEveryFilter)
{
    for (const Forms& form : forms) {
        const RowUnfilters* f = form.get();
        if (f == nullptr)
            continue;
        for (uint8_t filter = 0; filter < png_decoder::row_filter_count; ++filter)
            for (unsigned bpp : {3u, 4u})
                // One pixel; under 16 bytes; exactly 16 and 48 bytes; longer with a tail.
                for (uint32_t width : {1u, 5u, 12u, 4u, 16u, 37u})
                    for (Place place : {Place::apart, Place::over_itself, Place::one_byte_before,
                                        Place::nine_bytes_before})
                        expect_rows_restored(
                            *f, filter, bpp, width, place,
                            std::string(form.name) + " filter " + std::to_string(filter) + " bpp " +
                                std::to_string(bpp) + " width " + std::to_string(width) +
                                " place " + std::to_string(int(place)));
    }
}

// Two Paeth rows unfiltered together give what each alone would: rows 1
// and 2 of a three-row picture, the upper one's result written apart, over
// itself or packed before it.
TEST(UnfilterRow, PaethPairsUndoBothRows)
{
    for (const Forms& form : forms) {
        const RowUnfilters* f = form.get();
        if (f == nullptr || f->paeth_pair == nullptr)
            continue;
        for (unsigned bpp : {3u, 4u})
            for (uint32_t width : {1u, 5u, 16u, 37u})
                for (size_t shift : {size_t{0}, size_t{1}, size_t{9}}) {
                    const Bytes pixels = png_maker::test_pixels(width, 3, bpp, width + bpp);
                    const Bytes filtered = png_maker::filter_rows(pixels, width, 3, bpp, {0, 4, 4});
                    const size_t row = size_t{width} * bpp;
                    Bytes upper(shift + row), lower(row), out1(row);
                    std::copy_n(filtered.begin() + (row + 1) + 1, row, upper.begin() + shift);
                    std::copy_n(filtered.begin() + 2 * (row + 1) + 1, row, lower.begin());
                    f->paeth_pair(upper.data() + shift, lower.data(), pixels.data(), upper.data(),
                                  out1.data(), row, bpp);
                    const std::string what =
                        std::string(form.name) + " bpp " + std::to_string(bpp) + " width " +
                        std::to_string(width) + " shift " + std::to_string(shift);
                    EXPECT_EQ(Bytes(upper.begin(), upper.begin() + long(row)),
                              Bytes(pixels.begin() + long(row), pixels.begin() + 2 * long(row)))
                        << what;
                    EXPECT_EQ(out1, Bytes(pixels.begin() + 2 * long(row), pixels.end())) << what;
                }
    }
}

// Paeth's ties: a, b and c at equal distances must pick a, then b, as the
// scalar form does; the SSE form compares 16-bit distances and could pick
// another on a wrong comparison.
TEST(UnfilterRow, PaethBreaksTiesAsTheFormatSays)
{
    std::vector<const RowUnfilters*> all;
    for (const Forms& form : forms)
        if (form.get() != nullptr)
            all.push_back(form.get());
    // Every left/above/above-left triple from a small value set, raw zero.
    const uint8_t values[] = {0, 1, 2, 127, 128, 254, 255};
    for (uint8_t a : values)
        for (uint8_t b : values)
            for (uint8_t c : values) {
                const Bytes prior = {c, c, c, b, b, b};
                const Bytes raw = {a, a, a, 0, 0, 0};  // left of the second pixel: a + c
                Bytes expected(6), got(6);
                png_decoder::scalar_unfilters().by_filter[4](raw.data(), prior.data(),
                                                             expected.data(), 6, 3);
                for (const RowUnfilters* f : all) {
                    f->by_filter[4](raw.data(), prior.data(), got.data(), 6, 3);
                    EXPECT_EQ(got, expected) << int(a) << " " << int(b) << " " << int(c);
                }
            }
}

}  // namespace

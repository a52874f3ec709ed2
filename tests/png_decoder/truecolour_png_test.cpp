// The fast PNG decoder on hand-made files: the pictures it takes come out
// as they went in, whatever their filters, chunking and layout asked for;
// an unsound file is refused with its reason before its pixels cost memory;
// every other kind of PNG is left to the general decoder.
#include "platform/png_decoder/truecolour_png.h"
#include "tests/png_decoder/png_maker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

using png_decoder::PngOutcome;
using png_decoder::TruecolourPng;
using png_maker::Bytes;

constexpr uint64_t no_cap = uint64_t{1} << 28;

struct Decoded {
    TruecolourPng png;
    Bytes pixels;
};

Bytes pixels_of(const TruecolourPng& png)
{
    if (!png.pixels)
        return {};
    return Bytes(png.pixels.get(),
                 png.pixels.get() + size_t{png.width} * png.height * size_t(png.layout));
}

// Decodes the file as it is, and a copy given up to the decoder: both must
// come to the same, and the copy must be as it was exactly when the
// picture is left to the general decoder, else emptied.
Decoded decode(const Bytes& file, int force_channels, uint64_t cap = no_cap)
{
    Decoded d;
    d.png = png_decoder::decode_truecolour_png(file.data(), file.size(), force_channels, cap);
    d.pixels = pixels_of(d.png);
    Bytes given_up = file;
    const TruecolourPng in_place =
        png_decoder::decode_truecolour_png_in_place(given_up, force_channels, cap);
    EXPECT_EQ(in_place.outcome, d.png.outcome);
    EXPECT_STREQ(in_place.failure, d.png.failure);
    EXPECT_TRUE(pixels_of(in_place) == d.pixels);
    if (in_place.outcome == PngOutcome::not_taken) {
        EXPECT_TRUE(given_up == file) << "the file given up is not given back as it was";
    } else {
        EXPECT_EQ(given_up.capacity(), 0u) << "the file given up is still held";
    }
    return d;
}

// The stream over four IDAT chunks, one of them empty, with an ancillary
// chunk of `between` bytes after the first: the join must reach over it.
Bytes split_around_a_chunk(const png_maker::Header& h, const Bytes& stream, size_t between)
{
    Bytes f = png_maker::start_file(h);
    const size_t third = stream.size() / 3;
    png_maker::append_chunk(f, "IDAT", Bytes(stream.begin(), stream.begin() + third));
    png_maker::append_chunk(f, "tEXt", Bytes(between, 'x'));
    png_maker::append_chunk(f, "IDAT", {});
    png_maker::append_chunk(f, "IDAT", Bytes(stream.begin() + third, stream.begin() + 2 * third));
    png_maker::append_chunk(f, "IDAT", Bytes(stream.begin() + 2 * third, stream.end()));
    png_maker::append_chunk(f, "IEND", {});
    return f;
}

Bytes without_alpha(const Bytes& rgba)
{
    Bytes rgb;
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    return rgb;
}

struct RoundTrip {
    const char* what;
    uint32_t width;
    uint32_t height;
    uint8_t colour_type;
    std::vector<uint8_t> filters;  // row y takes filters[y % size]
    unsigned idat_parts;
    int force_channels;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.what; }

class DecodesTakenPictures : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(DecodesTakenPictures, GivesThePixelsItWasMadeOf)
{
    const RoundTrip& c = GetParam();
    const unsigned bpp = c.colour_type == 6 ? 4 : 3;
    const Bytes pixels = png_maker::test_pixels(c.width, c.height, bpp, c.width + c.height);
    const Bytes file = png_maker::make_png(
        {c.width, c.height, 8, c.colour_type, 0},
        png_maker::zlib_compress(png_maker::filter_rows(pixels, c.width, c.height, bpp, c.filters)),
        c.idat_parts);
    const Decoded d = decode(file, c.force_channels);
    ASSERT_EQ(d.png.outcome, PngOutcome::decoded) << (d.png.failure ? d.png.failure : "");
    EXPECT_EQ(d.png.width, c.width);
    EXPECT_EQ(d.png.height, c.height);
    EXPECT_EQ(d.png.channels, int(bpp));
    const bool drop_alpha = bpp == 4 && c.force_channels == 3;
    EXPECT_EQ(d.png.layout, drop_alpha ? 3 : int(bpp));
    EXPECT_TRUE(d.pixels == (drop_alpha ? without_alpha(pixels) : pixels));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, DecodesTakenPictures,
    ::testing::Values(
        RoundTrip{"RGB, every filter in turn", 37, 23, 2, {0, 1, 2, 3, 4}, 1, 3},
        RoundTrip{"RGB, Paeth throughout", 101, 9, 2, {4}, 1, 3},
        RoundTrip{"RGBA, Paeth throughout, as RGBA", 53, 7, 6, {4}, 1, 4},
        RoundTrip{"Paeth rows in pairs and alone", 45, 12, 2, {4, 4, 4, 1, 4, 2}, 1, 3},
        RoundTrip{"RGB, its own layout", 19, 11, 2, {3, 1, 4}, 1, 0},
        RoundTrip{"RGBA, every filter, as RGBA", 29, 17, 6, {4, 3, 2, 1, 0}, 1, 4},
        RoundTrip{"RGBA given as RGB, alpha dropped", 31, 13, 6, {0, 1, 2, 3, 4}, 1, 3},
        RoundTrip{"RGBA, its own layout", 7, 5, 6, {2, 4}, 1, 0},
        RoundTrip{"data over seven IDAT chunks", 64, 40, 2, {1, 4, 2}, 7, 3},
        RoundTrip{"one pixel", 1, 1, 2, {4}, 1, 3}, RoundTrip{"one column", 1, 50, 6, {3, 4}, 2, 3},
        RoundTrip{"one row", 333, 1, 2, {3}, 1, 3}));

TEST(DecodesTakenPictures, WhoseDataLiesAroundOtherChunks)
{
    const Bytes pixels = png_maker::test_pixels(24, 8, 3, 2);
    const Bytes stream =
        png_maker::zlib_compress(png_maker::filter_rows(pixels, 24, 8, 3, {0, 1, 2, 3, 4}));
    // Between: shorter than the stream, and reaching past its end.
    for (size_t between : {size_t{5}, stream.size() * 2}) {
        const Decoded d = decode(split_around_a_chunk({24, 8, 8, 2, 0}, stream, between), 3);
        ASSERT_EQ(d.png.outcome, PngOutcome::decoded) << between;
        EXPECT_TRUE(d.pixels == pixels) << between;
    }
}

// --- Unsound files of the kind it takes ---

// A sound 24 x 8 RGB file, every filter used.
Bytes sound_file(uint32_t width = 24, uint32_t height = 8)
{
    const Bytes pixels = png_maker::test_pixels(width, height, 3, 5);
    return png_maker::make_png({width, height, 8, 2, 0},
                               png_maker::zlib_compress(png_maker::filter_rows(
                                   pixels, width, height, 3, {0, 1, 2, 3, 4})));
}

// The same over six IDAT chunks.
Bytes several_idats()
{
    const Bytes pixels = png_maker::test_pixels(24, 8, 3, 5);
    return png_maker::make_png(
        {24, 8, 8, 2, 0},
        png_maker::zlib_compress(png_maker::filter_rows(pixels, 24, 8, 3, {0, 1, 2, 3, 4})), 6);
}

// The offset of the last IDAT chunk (its length field) and its data length.
std::pair<size_t, size_t> last_idat(const Bytes& file)
{
    size_t last = 0;
    for (size_t pos = 8; pos + 8 <= file.size(); pos += 12 + png_maker::chunk_length(file, pos))
        if (std::memcmp(file.data() + pos + 4, "IDAT", 4) == 0)
            last = pos;
    return {last, png_maker::chunk_length(file, last)};
}

void set_u32be(Bytes& file, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        file[offset + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// A file whose IDAT holds `rows` (filter bytes and all) for the header given.
Bytes file_of_rows(const png_maker::Header& h, const Bytes& rows)
{
    return png_maker::make_png(h, png_maker::zlib_compress(rows));
}

struct Unsound {
    const char* what;
    std::function<Bytes()> make;
    const char* failure;
};

void PrintTo(const Unsound& c, std::ostream* os) { *os << c.what; }

class RefusesUnsoundFiles : public ::testing::TestWithParam<Unsound> {};

TEST_P(RefusesUnsoundFiles, WithItsReason)
{
    const Decoded d = decode(GetParam().make(), 3);
    EXPECT_EQ(d.png.outcome, PngOutcome::refused);
    EXPECT_STREQ(d.png.failure, GetParam().failure);
    EXPECT_FALSE(d.png.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusesUnsoundFiles,
    ::testing::Values(
        Unsound{"a wrong CRC on the image data",
                [] {
                    Bytes f = sound_file();
                    f[png_maker::find_chunk(f, "IDAT") + 8 + 3] ^= 0x10;  // CRC left as it was
                    return f;
                },
                "PNG chunk CRC wrong"},
        Unsound{"a wrong CRC on the last of several IDAT chunks",
                [] {
                    Bytes f = several_idats();
                    const auto [at, length] = last_idat(f);
                    f[at + 8 + length] ^= 0x10;  // its CRC
                    return f;
                },
                "PNG chunk CRC wrong"},
        Unsound{"a wrong Adler-32 at the end of several IDAT chunks, CRCs right",
                [] {
                    Bytes f = several_idats();
                    const auto [at, length] = last_idat(f);
                    f[at + 8 + length - 1] ^= 1;  // the stream's last byte
                    png_maker::fix_crc(f, at);
                    return f;
                },
                "corrupt deflate data"},
        Unsound{"a wrong CRC on the header",
                [] {
                    Bytes f = sound_file();
                    f[8 + 8 + 13] ^= 1;
                    return f;
                },
                "PNG chunk CRC wrong"},
        Unsound{"corrupt deflate data, CRC right",
                [] {
                    Bytes f = sound_file();
                    const size_t idat = png_maker::find_chunk(f, "IDAT");
                    f[idat + 8 + 2] = 0xFF;  // the first block header: type 3, which is none
                    png_maker::fix_crc(f, idat);
                    return f;
                },
                "corrupt deflate data"},
        Unsound{"a stream whose Adler-32 is wrong",
                [] {
                    Bytes f = sound_file();
                    const size_t idat = png_maker::find_chunk(f, "IDAT");
                    const size_t length = size_t(f[idat + 2]) << 8 | f[idat + 3];
                    f[idat + 8 + length - 1] ^= 1;
                    png_maker::fix_crc(f, idat);
                    return f;
                },
                "corrupt deflate data"},
        Unsound{"rows short by one byte",
                [] {
                    const Bytes pixels = png_maker::test_pixels(24, 8, 3, 1);
                    Bytes rows = png_maker::filter_rows(pixels, 24, 8, 3, {1});
                    rows.pop_back();
                    return file_of_rows({24, 8, 8, 2, 0}, rows);
                },
                "not enough pixels"},
        Unsound{"a header lying about its height: 40 MB of rows in 300 bytes",
                [] {
                    Bytes f = sound_file();
                    set_u32be(f, 8 + 8 + 4, 1u << 20);
                    png_maker::fix_crc(f, 8);
                    return f;
                },
                "not enough pixels"},
        Unsound{"filter type 5",
                [] {
                    const Bytes pixels = png_maker::test_pixels(24, 8, 3, 1);
                    Bytes rows = png_maker::filter_rows(pixels, 24, 8, 3, {2});
                    rows[(24 * 3 + 1) * 5] = 5;
                    return file_of_rows({24, 8, 8, 2, 0}, rows);
                },
                "invalid filter"},
        Unsound{"an IDAT longer than the file",
                [] {
                    Bytes f = sound_file();
                    set_u32be(f, png_maker::find_chunk(f, "IDAT"), 0x7A000000);
                    return f;
                },
                "outofdata"},
        Unsound{"a file cut inside its data",
                [] {
                    Bytes f = sound_file();
                    f.resize(png_maker::find_chunk(f, "IDAT") + 20);
                    return f;
                },
                "outofdata"},
        Unsound{"a file cut before IEND",
                [] {
                    Bytes f = sound_file();
                    f.resize(png_maker::find_chunk(f, "IEND"));
                    return f;
                },
                "outofdata"},
        Unsound{"no IDAT",
                [] {
                    Bytes f = png_maker::start_file({24, 8, 8, 2, 0});
                    png_maker::append_chunk(f, "IEND", {});
                    return f;
                },
                "no IDAT"},
        Unsound{"a second IHDR",
                [] {
                    Bytes f = png_maker::start_file({24, 8, 8, 2, 0});
                    png_maker::append_chunk(f, "IHDR", png_maker::ihdr_data({24, 8, 8, 2, 0}));
                    png_maker::append_chunk(f, "IEND", {});
                    return f;
                },
                "multiple IHDR"},
        Unsound{"a critical chunk not known, its CRC wrong too",
                [] {
                    Bytes f = png_maker::start_file({24, 8, 8, 2, 0});
                    f.insert(f.end(), {0, 0, 0, 0, 'Q', 'u', 'u', 'X', 0, 0, 0, 0});
                    return f;
                },
                "PNG chunk not known"},
        Unsound{"no pixel wide",
                [] {
                    Bytes f = sound_file();
                    set_u32be(f, 8 + 8, 0);
                    png_maker::fix_crc(f, 8);
                    return f;
                },
                "0-pixel image"}));

TEST(RefusesUnsoundFiles, MorePixelsThanTheCapBeforeDecoding)
{
    EXPECT_EQ(decode(sound_file(24, 8), 3, 24 * 8).png.outcome, PngOutcome::decoded);
    const Decoded d = decode(sound_file(24, 8), 3, 24 * 8 - 1);
    EXPECT_EQ(d.png.outcome, PngOutcome::refused);
    EXPECT_STREQ(d.png.failure, "too large");
}

TEST(RefusesUnsoundFiles, SkipsAncillaryChunksItDoesNotKnow)
{
    Bytes f = png_maker::start_file({24, 8, 8, 2, 0});
    const Bytes sound = sound_file();
    png_maker::append_chunk(f, "tEXt", {'a', 0, 'b'});
    png_maker::append_chunk(f, "PLTE", {1, 2, 3});  // a suggested palette, unused
    f.insert(f.end(), sound.begin() + 33, sound.end());
    EXPECT_EQ(decode(f, 3).png.outcome, PngOutcome::decoded);
}

// --- Other kinds: left to the general decoder ---

struct OtherKind {
    const char* what;
    std::function<Bytes()> make;
    int force_channels;
};

void PrintTo(const OtherKind& c, std::ostream* os) { *os << c.what; }

class LeavesOtherKinds : public ::testing::TestWithParam<OtherKind> {};

TEST_P(LeavesOtherKinds, ToTheGeneralDecoder)
{
    const Decoded d = decode(GetParam().make(), GetParam().force_channels);
    EXPECT_EQ(d.png.outcome, PngOutcome::not_taken);
    EXPECT_FALSE(d.png.pixels);
}

Bytes header_only(uint8_t depth, uint8_t colour, uint8_t interlace)
{
    Bytes f = png_maker::start_file({24, 8, depth, colour, interlace});
    png_maker::append_chunk(f, "IEND", {});
    return f;
}

// The stream of rows with 100 bytes more, which stb_image takes: a file of
// it is handed over after its data was joined.
Bytes longer_stream()
{
    const Bytes pixels = png_maker::test_pixels(24, 8, 3, 1);
    Bytes rows = png_maker::filter_rows(pixels, 24, 8, 3, {1});
    rows.insert(rows.end(), 100, 0);
    return png_maker::zlib_compress(rows);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LeavesOtherKinds,
    ::testing::Values(
        OtherKind{"palette", [] { return header_only(8, 3, 0); }, 3},
        OtherKind{"grey", [] { return header_only(8, 0, 0); }, 3},
        OtherKind{"grey and alpha", [] { return header_only(8, 4, 0); }, 3},
        OtherKind{"16-bit RGB", [] { return header_only(16, 2, 0); }, 3},
        OtherKind{"interlaced", [] { return header_only(8, 2, 1); }, 3},
        OtherKind{"RGB asked as RGBA", [] { return sound_file(); }, 4},
        OtherKind{"RGB asked as grey", [] { return sound_file(); }, 1},
        OtherKind{"a colour key (tRNS)",
                  [] {
                      Bytes f = png_maker::start_file({24, 8, 8, 2, 0});
                      const Bytes sound = sound_file();
                      png_maker::append_chunk(f, "tRNS", {0, 1, 0, 2, 0, 3});
                      f.insert(f.end(), sound.begin() + 33, sound.end());
                      return f;
                  },
                  3},
        OtherKind{"rows followed by more data",
                  [] {
                      const Bytes pixels = png_maker::test_pixels(24, 8, 3, 1);
                      Bytes rows = png_maker::filter_rows(pixels, 24, 8, 3, {1});
                      rows.insert(rows.end(), 100, 0);
                      return file_of_rows({24, 8, 8, 2, 0}, rows);
                  },
                  3},
        OtherKind{"rows followed by more data, over several IDAT chunks",
                  [] {
                      return png_maker::make_png({24, 8, 8, 2, 0}, longer_stream(), 5);
                  },
                  3},
        OtherKind{"rows followed by more data, around a chunk shorter than it",
                  [] {
                      return split_around_a_chunk({24, 8, 8, 2, 0}, longer_stream(), 7);
                  },
                  3},
        OtherKind{"rows followed by more data, around a chunk longer than it",
                  [] {
                      return split_around_a_chunk({24, 8, 8, 2, 0}, longer_stream(), 2000);
                  },
                  3},
        OtherKind{"no PNG signature",
                  [] {
                      return Bytes{'B', 'M', 0, 0};
                  },
                  3}));

}  // namespace

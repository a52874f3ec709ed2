// The picture decoders' way in for a file the caller gives up: whatever the
// fast decoder does to the file's bytes, the picture comes out as from the
// bytes left as they are, the one the fast decoder hands over to stb_image
// after joining its data included.
#include "platform/soil/picture_decoder.h"
#include "tests/png_decoder/png_maker.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using png_maker::Bytes;

constexpr uint64_t no_cap = uint64_t{1} << 28;

Bytes pixels_of(const soil_standin::DecodedPicture& picture, int layout)
{
    if (!picture.pixels)
        return {};
    return Bytes(
        picture.pixels.get(),
        picture.pixels.get() + size_t(picture.width) * size_t(picture.height) * size_t(layout));
}

const Bytes& test_pixels()
{
    static const Bytes pixels = png_maker::test_pixels(24, 8, 3, 9);
    return pixels;
}

// The rows of test_pixels, with `more` bytes past them, over five IDAT
// chunks with a text chunk between the first two.
Bytes picture_file(size_t more)
{
    Bytes rows = png_maker::filter_rows(test_pixels(), 24, 8, 3, {4, 1, 2});
    rows.insert(rows.end(), more, 0);
    const Bytes stream = png_maker::zlib_compress(rows);
    Bytes f = png_maker::start_file({24, 8, 8, 2, 0});
    const size_t fifth = stream.size() / 5;
    for (size_t i = 0; i < 5; ++i) {
        const size_t to = i == 4 ? stream.size() : (i + 1) * fifth;
        png_maker::append_chunk(f, "IDAT", Bytes(stream.begin() + i * fifth, stream.begin() + to));
        if (i == 0)
            png_maker::append_chunk(f, "tEXt", Bytes(30, 't'));
    }
    png_maker::append_chunk(f, "IEND", {});
    return f;
}

struct GivenUp {
    const char* what;
    std::function<Bytes()> make;
    bool decoded;
};

void PrintTo(const GivenUp& c, std::ostream* os) { *os << c.what; }

class DecodesAGivenUpFile : public ::testing::TestWithParam<GivenUp> {};

TEST_P(DecodesAGivenUpFile, AsTheFileLeftAsItIs)
{
    const Bytes file = GetParam().make();
    const soil_standin::DecodedPicture kept =
        soil_standin::decode_picture(file.data(), file.size(), 3, no_cap);
    Bytes given_up = file;
    const soil_standin::DecodedPicture picture =
        soil_standin::decode_given_up_picture(std::move(given_up), 3, no_cap);
    EXPECT_EQ(picture.failure, kept.failure);
    EXPECT_STREQ(picture.reason, kept.reason);
    EXPECT_EQ(picture.width, kept.width);
    EXPECT_EQ(picture.height, kept.height);
    EXPECT_EQ(picture.channels, kept.channels);
    EXPECT_TRUE(pixels_of(picture, 3) == pixels_of(kept, 3));
    EXPECT_EQ(bool(picture.pixels), GetParam().decoded);
    if (GetParam().decoded) {
        EXPECT_TRUE(pixels_of(picture, 3) == test_pixels());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecodesAGivenUpFile,
    ::testing::Values(GivenUp{"rows alone: the fast decoder's", [] { return picture_file(0); },
                              true},
                      GivenUp{"rows followed by more data: stb_image's after the join",
                              [] { return picture_file(100); }, true},
                      GivenUp{"a CRC wrong: refused",
                              [] {
                                  Bytes f = picture_file(0);
                                  f[png_maker::find_chunk(f, "IDAT") + 8] ^= 1;
                                  return f;
                              },
                              false},
                      GivenUp{"not a picture",
                              [] {
                                  return Bytes{'n', 'o', 'n', 'e'};
                              },
                              false},
                      GivenUp{"no bytes", [] { return Bytes{}; }, false}));

}  // namespace

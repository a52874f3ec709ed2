/*
 * Prepares 8-bit pixels for upload without changing the caller's copy. describe_source turns the
 * flags into a view of those pixels, and nothing is read until read_row or read_all walks that
 * view. up_scale and reduce_by_blocks work on packed rows such as read_all writes and know nothing
 * of the flags, so a resampled picture must be described again with flags 0, or flip, table and
 * alpha would be applied twice. The functions share no state but a constant table, and return
 * false when their output buffer cannot be allocated.
 */
#include "platform/soil/texture_pixels.h"

#include "platform/soil/SOIL.h"

#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace soil_standin {
namespace {

constexpr std::array<uint8_t, 256> make_ntsc_table()
{
    // Folded by the compiler in IEEE single precision, so the table is the
    // same whatever floating point unit the program later runs on.
    constexpr float low = 16.0f - 0.499f;
    constexpr float high = 235.0f + 0.499f;
    std::array<uint8_t, 256> table{};
    // The cast truncates: 128 gives 125.93 and is stored as 125.
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = uint8_t((high - low) * float(i) / 255.0f + low);
    return table;
}

constexpr std::array<uint8_t, 256> ntsc_table = make_ntsc_table();
// The low end is 15 because 15.501 is truncated; rounding instead would give 16 and stop the build
// here.
static_assert(ntsc_table[0] == 15 && ntsc_table[255] == 235, "NTSC-safe range");

// Channels that carry colour: all but the alpha of LA and RGBA.
int colour_channels(int channels) { return channels - (1 - (channels & 1)); }

// Copies one row through the colour table: every byte of L and RGB pixels
// is a colour, LA and RGBA keep their alpha byte.
void copy_through_table(const uint8_t* in, uint8_t* out, const PixelSource& s)
{
    const uint8_t* table = s.colour_table;
    const size_t bytes = size_t(s.width) * size_t(s.channels);
    if ((s.channels & 1) != 0) {
        for (size_t i = 0; i < bytes; ++i)
            out[i] = table[in[i]];
        return;
    }
    const int colours = colour_channels(s.channels);
    for (size_t i = 0; i < bytes; i += size_t(s.channels)) {
        for (int c = 0; c < colours; ++c)
            out[i + size_t(c)] = table[in[i + size_t(c)]];
        out[i + size_t(colours)] = in[i + size_t(colours)];
    }
}

// Works in place on a row already copied out, and leaves the alpha byte itself as it was.
void multiply_alpha(uint8_t* row, const PixelSource& s)
{
    if (s.channels != 2 && s.channels != 4)
        return;
    const int colours = colour_channels(s.channels);
    for (size_t i = 0; i < size_t(s.width); ++i) {
        uint8_t* p = row + i * size_t(s.channels);
        const int alpha = p[s.channels - 1];
        // The shift divides by 256, not 255, so colours above 128 lose one even when opaque: 255 *
        // 255 + 128 = 65153, which gives 254.
        for (int c = 0; c < colours; ++c)
            p[c] = uint8_t((p[c] * alpha + 128) >> 8);
    }
}

}  // namespace

const std::array<uint8_t, 256>& ntsc_safe_table() { return ntsc_table; }

PixelSource describe_source(const uint8_t* data, int width, int height, int channels,
                            unsigned int flags)
{
    PixelSource s;
    s.width = width;
    s.height = height;
    s.channels = channels;
    // Signed, since a flipped picture steps backwards. For 3 x 2 RGB a row is 9 bytes: flipped,
    // first_row is data + 9 and the step -9, so texture row 1 is data itself.
    const ptrdiff_t row_bytes = ptrdiff_t(width) * channels;
    if ((flags & SOIL_FLAG_INVERT_Y) != 0) {
        s.first_row = data + row_bytes * (height - 1);
        s.row_step = -row_bytes;
    } else {
        s.first_row = data;
        s.row_step = row_bytes;
    }
    if ((flags & SOIL_FLAG_NTSC_SAFE_RGB) != 0)
        s.colour_table = ntsc_table.data();
    s.multiply_alpha = (flags & SOIL_FLAG_MULTIPLY_ALPHA) != 0;
    return s;
}

void read_row(const PixelSource& source, int y, uint8_t* out)
{
    const uint8_t* in = source.first_row + source.row_step * y;
    if (source.colour_table != nullptr)
        copy_through_table(in, out, source);
    else
        std::memcpy(out, in, size_t(source.width) * size_t(source.channels));
    // Comes after the table so that a fully transparent pixel ends at 0; in the other order the
    // table would lift it to 15.
    if (source.multiply_alpha)
        multiply_alpha(out, source);
}

bool read_all(const PixelSource& source, std::vector<uint8_t>& out)
{
    const size_t row_bytes = size_t(source.width) * size_t(source.channels);
    try {
        out.resize(row_bytes * size_t(source.height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Each call writes only its own rows of out, so threads given separate ranges need no lock.
    auto rows = [&](int first, int end) {
        for (int y = first; y < end; ++y)
            read_row(source, y, out.data() + row_bytes * size_t(y));
    };
    // A full-screen picture through the colour table takes milliseconds per
    // core: share its rows out when there is enough of it.
    unsigned threads = std::thread::hardware_concurrency();
    // The threshold is 4 MiB of output: 1024 x 1024 RGBA just reaches it, the same size in RGB
    // does not.
    if (out.size() < (size_t(1) << 22) || source.colour_table == nullptr)
        threads = 1;
    if (threads > 8)
        threads = 8;
    std::vector<std::thread> helpers;
    const int share = (source.height + int(threads) - 1) / int(threads);
    int next = share;
    // The first share is left to the calling thread. With 1081 rows and 8 threads a share is 136
    // rows; helpers start at rows 136, 272 and so on, and the last takes the remaining 129.
    for (unsigned i = 1; i < threads && next < source.height; ++i, next += share) {
        const int end = next + share < source.height ? next + share : source.height;
        try {
            helpers.emplace_back(rows, next, end);
        } catch (const std::system_error&) {
            break;
        }
    }
    rows(0, share < source.height ? share : source.height);
    // When a thread could not be started, the break left next at the first row nobody took, so the
    // calling thread does the rest.
    if (next < source.height)
        rows(next, source.height);
    // The helpers use locals of this function by reference, so they must end before it returns.
    for (auto& t : helpers)
        t.join();
    return true;
}

// A power of two comes back unchanged (256 stays 256, 257 gives 512); fit_to_context relies on
// this to see that no scaling is needed.
int power_of_two_above(int size)
{
    int p = 1;
    while (p < size)
        p *= 2;
    return p;
}

bool up_scale(const std::vector<uint8_t>& pixels, int width, int height, int channels,
              std::vector<uint8_t>& out, int new_width, int new_height)
{
    try {
        out.assign(size_t(new_width) * size_t(new_height) * size_t(channels), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const float dx = new_width > 1 ? (width - 1.0f) / (new_width - 1.0f) : 0.0f;
    const float dy = new_height > 1 ? (height - 1.0f) / (new_height - 1.0f) : 0.0f;
    // Neighbour offsets: none along a side one pixel long.
    const size_t next_x = width > 1 ? size_t(channels) : 0;
    const size_t next_y = height > 1 ? size_t(width) * size_t(channels) : 0;
    for (int y = 0; y < new_height; ++y) {
        float fy = float(y) * dy;
        int iy = int(fy);
        if (iy > height - 2)
            iy = height > 1 ? height - 2 : 0;
        fy -= float(iy);
        for (int x = 0; x < new_width; ++x) {
            float fx = float(x) * dx;
            int ix = int(fx);
            // Keeps the right-hand neighbour inside the row. Going from width 3 to 4, the last x
            // gives fx 2.0; ix is held at 1 and fx becomes 1, so all the weight falls on pixel 2.
            if (ix > width - 2)
                ix = width > 1 ? width - 2 : 0;
            fx -= float(ix);
            const uint8_t* p =
                pixels.data() + (size_t(iy) * size_t(width) + size_t(ix)) * size_t(channels);
            uint8_t* q =
                out.data() + (size_t(y) * size_t(new_width) + size_t(x)) * size_t(channels);
            for (int c = 0; c < channels; ++c, ++p) {
                // The four weights add up to 1, so the sum stays near 255.5 at most and fits a
                // byte.
                float value = 0.5f;
                value += p[0] * (1.0f - fx) * (1.0f - fy);
                value += p[next_x] * fx * (1.0f - fy);
                value += p[next_y] * (1.0f - fx) * fy;
                value += p[next_y + next_x] * fx * fy;
                q[c] = uint8_t(value);
            }
        }
    }
    return true;
}

bool reduce_by_blocks(const std::vector<uint8_t>& pixels, int width, int height, int channels,
                      std::vector<uint8_t>& out, int block_x, int block_y)
{
    // Pixels beyond the last whole block are dropped: width 10 in blocks of 4 gives 2 columns, and
    // the last 2 source columns are not read.
    const int new_width = width / block_x > 0 ? width / block_x : 1;
    const int new_height = height / block_y > 0 ? height / block_y : 1;
    try {
        // Overwrites out before the first read, so out must not be the same vector as pixels.
        out.assign(size_t(new_width) * size_t(new_height) * size_t(channels), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int j = 0; j < new_height; ++j) {
        // Shortened only when the picture is lower than one block: height 3 with block_y 4 gives
        // one output row averaged over 3.
        const int rows = block_y * (j + 1) > height ? height - j * block_y : block_y;
        for (int i = 0; i < new_width; ++i) {
            const int cols = block_x * (i + 1) > width ? width - i * block_x : block_x;
            const int area = rows * cols > 0 ? rows * cols : 1;
            for (int c = 0; c < channels; ++c) {
                // Starting at half the area rounds to nearest: four pixels adding up to 10 give (2
                // + 10) / 4 = 3.
                int sum = area >> 1;
                for (int v = 0; v < rows; ++v)
                    for (int u = 0; u < cols; ++u)
                        sum += pixels[((size_t(j) * block_y + size_t(v)) * size_t(width) +
                                       size_t(i) * block_x + size_t(u)) *
                                          size_t(channels) +
                                      size_t(c)];
                out[(size_t(j) * size_t(new_width) + size_t(i)) * size_t(channels) + size_t(c)] =
                    uint8_t(sum / area);
            }
        }
    }
    return true;
}

}  // namespace soil_standin

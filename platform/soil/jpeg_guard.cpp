#include "platform/soil/jpeg_guard.h"

namespace soil_standin {
namespace {

constexpr uint8_t marker_dht = 0xC4;
constexpr uint8_t marker_soi = 0xD8;
constexpr uint8_t marker_eoi = 0xD9;
constexpr uint8_t marker_sos = 0xDA;
constexpr size_t max_huffman_symbols = 256;

bool is_restart(uint8_t m) { return m >= 0xD0 && m <= 0xD7; }

// The tables of one DHT segment, read as the decoder reads them: while the
// segment's remaining length is positive, one class/id byte, 16 counts and
// the symbols they announce.
bool dht_segment_fits(const uint8_t* bytes, size_t length, size_t pos, long remaining)
{
    // Past the end of the data the reader gets zero bytes, so missing counts
    // add nothing and a cut table is checked as far as it goes.
    while (remaining > 0 && pos < length) {
        size_t symbols = 0;
        for (size_t i = 1; i <= 16 && pos + i < length; ++i)
            symbols += bytes[pos + i];
        if (symbols > max_huffman_symbols)
            return false;
        remaining -= 17 + long(symbols);
        pos += 17 + symbols;
    }
    return true;
}

// The reader takes any run of 0xFF bytes before the start-of-image code as
// fill bytes of that marker.
size_t after_start_of_image(const uint8_t* bytes, size_t length)
{
    if (length < 2 || bytes[0] != 0xFF)
        return 0;
    size_t pos = 1;
    while (pos < length && bytes[pos] == 0xFF)
        ++pos;
    return pos < length && bytes[pos] == marker_soi ? pos + 1 : 0;
}

}  // namespace

bool looks_like_jpeg(const uint8_t* bytes, size_t length)
{
    return after_start_of_image(bytes, length) != 0;
}

bool jpeg_huffman_tables_fit(const uint8_t* bytes, size_t length)
{
    size_t pos = after_start_of_image(bytes, length);
    if (pos == 0)
        return true;
    while (pos < length) {
        if (bytes[pos] != 0xFF) {
            ++pos;   // entropy-coded data, or junk between segments
            continue;
        }
        while (pos < length && bytes[pos] == 0xFF)
            ++pos;   // fill bytes
        if (pos >= length)
            break;
        const uint8_t marker = bytes[pos++];
        if (marker == 0x00 || is_restart(marker) || marker == marker_soi)
            continue;
        if (marker == marker_eoi)
            break;
        if (length - pos < 2)
            break;
        const size_t segment = size_t(bytes[pos] << 8 | bytes[pos + 1]);
        if (marker == marker_dht && !dht_segment_fits(bytes, length, pos + 2, long(segment) - 2))
            return false;
        pos += segment < 2 ? 2 : segment;
        (void)marker_sos;   // its entropy-coded data is walked byte by byte above
    }
    return true;
}

}  // namespace soil_standin

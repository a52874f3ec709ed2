#include "platform/soil/jpeg_guard.h"

namespace soil_standin {
namespace {

constexpr uint8_t marker_sof_baseline = 0xC0;
constexpr uint8_t marker_sof_extended = 0xC1;
constexpr uint8_t marker_sof_progressive = 0xC2;
constexpr uint8_t marker_dht = 0xC4;
constexpr uint8_t marker_soi = 0xD8;
constexpr uint8_t marker_eoi = 0xD9;
constexpr uint8_t marker_sos = 0xDA;
constexpr size_t max_huffman_symbols = 256;
constexpr unsigned table_ids = 4;

const char* const too_many_symbols = "bad DHT header";
const char* const table_not_defined = "Huffman table not defined";

bool is_restart(uint8_t m) { return m >= 0xD0 && m <= 0xD7; }

// What the walk knows of the file so far: which tables DHT segments defined
// (class 0 DC, class 1 AC; ids 0-3) and whether the frame is progressive.
struct TableState {
    bool defined[2][table_ids] = {};
    bool progressive = false;
};

// The reader gets zero bytes past the end of the data.
uint8_t byte_at(const uint8_t* bytes, size_t length, size_t pos)
{
    return pos < length ? bytes[pos] : 0;
}

// The tables of one DHT segment, read as the decoder reads them: while the
// segment's remaining length is positive, one class/id byte, 16 counts and
// the symbols they announce. Missing counts add nothing, so a cut table is
// checked as far as it goes.
const char* read_dht_segment(const uint8_t* bytes, size_t length, size_t pos, long remaining,
                             TableState& state)
{
    while (remaining > 0 && pos < length) {
        const unsigned table_class = bytes[pos] >> 4;
        const unsigned id = bytes[pos] & 15;
        size_t symbols = 0;
        for (size_t i = 1; i <= 16; ++i)
            symbols += byte_at(bytes, length, pos + i);
        if (symbols > max_huffman_symbols)
            return too_many_symbols;
        // The reader refuses other classes and ids itself.
        if (table_class <= 1 && id < table_ids)
            state.defined[table_class][id] = true;
        remaining -= 17 + long(symbols);
        pos += 17 + symbols;
    }
    return nullptr;
}

// The tables a scan decodes with: a sequential scan uses the DC and AC table
// of each of its components; a progressive scan only the DC tables (first DC
// scan), none (DC refinement) or only the AC tables (AC scans). Encoders
// define a progressive scan's tables just before it, so a DC scan naming an
// AC table not yet defined is normal.
const char* read_scan_header(const uint8_t* bytes, size_t length, size_t pos,
                             const TableState& state)
{
    const unsigned components = byte_at(bytes, length, pos);
    const size_t after = pos + 1 + 2 * size_t(components);
    const unsigned spectral_start = byte_at(bytes, length, after);
    const unsigned approximation_high = byte_at(bytes, length, after + 2) >> 4;
    const bool uses_dc = !state.progressive || (spectral_start == 0 && approximation_high == 0);
    const bool uses_ac = !state.progressive || spectral_start != 0;
    for (unsigned i = 0; i < components; ++i) {
        const uint8_t tables = byte_at(bytes, length, pos + 2 + 2 * size_t(i));
        const unsigned dc = tables >> 4;
        const unsigned ac = tables & 15;
        if (uses_dc && dc < table_ids && !state.defined[0][dc])
            return table_not_defined;
        if (uses_ac && ac < table_ids && !state.defined[1][ac])
            return table_not_defined;
    }
    return nullptr;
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

const char* read_segment(uint8_t marker, const uint8_t* bytes, size_t length, size_t pos,
                         size_t segment, TableState& state)
{
    if (marker == marker_sof_baseline || marker == marker_sof_extended ||
        marker == marker_sof_progressive)
        state.progressive = marker == marker_sof_progressive;
    if (marker == marker_dht)
        return read_dht_segment(bytes, length, pos + 2, long(segment) - 2, state);
    if (marker == marker_sos)
        return read_scan_header(bytes, length, pos + 2, state);
    return nullptr;
}

}  // namespace

bool looks_like_jpeg(const uint8_t* bytes, size_t length)
{
    return after_start_of_image(bytes, length) != 0;
}

const char* jpeg_table_fault(const uint8_t* bytes, size_t length)
{
    size_t pos = after_start_of_image(bytes, length);
    if (pos == 0)
        return nullptr;
    TableState state;
    while (pos < length) {
        if (bytes[pos] != 0xFF) {
            ++pos;  // entropy-coded data, or junk between segments
            continue;
        }
        while (pos < length && bytes[pos] == 0xFF)
            ++pos;  // fill bytes
        if (pos >= length)
            break;
        const uint8_t marker = bytes[pos++];
        if (marker == 0x00 || is_restart(marker) || marker == marker_soi)
            continue;
        if (marker == marker_eoi)
            break;
        // A scan header cut by the end of the file is read as zeros, as the
        // reader does; other cut segments end the walk.
        const size_t segment =
            size_t(byte_at(bytes, length, pos) << 8 | byte_at(bytes, length, pos + 1));
        if (length - pos < 2 && marker != marker_sos)
            break;
        if (const char* fault = read_segment(marker, bytes, length, pos, segment, state))
            return fault;
        // The scan's entropy-coded data is walked byte by byte above.
        pos += segment < 2 ? 2 : segment;
    }
    return nullptr;
}

}  // namespace soil_standin

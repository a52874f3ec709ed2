#include "platform/bassmod/xm_module.h"

#include <algorithm>
#include <cstring>

namespace {

// A bounds-checked window on the module bytes. Offsets are relative to the
// window; every read past its end yields false instead of touching memory.
struct Bytes {
    const uint8_t* data;
    size_t size;

    bool has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint8_t u8(size_t offset) const { return offset < size ? data[offset] : 0; }
    uint16_t u16(size_t offset) const
    {
        return static_cast<uint16_t>(u8(offset) | (u8(offset + 1) << 8));
    }
    uint32_t u32(size_t offset) const
    {
        return static_cast<uint32_t>(u16(offset)) | (static_cast<uint32_t>(u16(offset + 2)) << 16);
    }
    Bytes sub(size_t offset, size_t count) const { return Bytes{data + offset, count}; }
};

constexpr char xm_magic[] = "Extended Module: ";
constexpr size_t xm_magic_length = 17;
constexpr size_t header_fixed_end = 80;   // the order table starts here
constexpr size_t header_size_field = 60;  // header size counts from this offset
constexpr size_t sample_header_bytes = 40;
constexpr size_t guard_frames = 4;

struct Loader {
    Bytes file;
    ReplayModule& module;
    std::string& why;
    size_t cursor = 0;

    bool fail(const std::string& reason)
    {
        why = reason;
        return false;
    }

    bool read_header();
    bool read_patterns(int count);
    bool read_pattern(ReplayPattern& pattern, int index);
    bool unpack_pattern(Bytes packed, ReplayPattern& pattern, int index);
    bool read_instruments(int count);
    bool read_instrument(ReplayInstrument& instrument, int index);
    bool read_samples(ReplayInstrument& instrument, int index, int count, size_t headers_at);
};

bool Loader::read_header()
{
    // 0 "Extended Module: ", 17 name[20], 37 0x1A, 38 tracker[20],
    // 58 version u16, 60 header size u32 (from offset 60), 64 song length u16,
    // 66 restart u16, 68 channels u16, 70 patterns u16, 72 instruments u16,
    // 74 flags u16 (bit 0: linear periods), 76 speed u16, 78 tempo u16,
    // 80 order table (song length bytes used, up to 256).
    if (!file.has(0, header_fixed_end))
        return fail("file too short for an XM header");
    if (std::memcmp(file.data, xm_magic, xm_magic_length) != 0)
        return fail("not an XM module (no \"Extended Module: \" signature)");
    const uint16_t version = file.u16(58);
    if (version != 0x0104)
        return fail("unsupported XM version " + std::to_string(version >> 8) + "." +
                    std::to_string(version & 0xFF));
    const uint32_t header_size = file.u32(60);
    const uint16_t song_length = file.u16(64);
    const uint16_t restart = file.u16(66);
    const uint16_t channels = file.u16(68);
    const uint16_t patterns = file.u16(70);
    const uint16_t instruments = file.u16(72);
    const uint16_t flags = file.u16(74);
    const uint16_t speed = file.u16(76);
    const uint16_t tempo = file.u16(78);

    if (header_size < header_fixed_end - header_size_field)
        return fail("header size too small");
    if (!file.has(header_size_field, header_size))
        return fail("header size runs past the end of the file");
    if (song_length == 0 || song_length > 256)
        return fail("song length out of range (1..256)");
    if (channels == 0 || channels > xm_max_channels)
        return fail("channel count out of range (1..32)");
    if (patterns > xm_max_patterns)
        return fail("more than 256 patterns");
    if (instruments > xm_max_instruments)
        return fail("more than 128 instruments");
    const size_t order_bytes =
        std::min<size_t>(song_length, header_size - (header_fixed_end - header_size_field));
    if (order_bytes < song_length)
        return fail("order table cut short by the header size");

    module.channels = channels;
    module.song_length = song_length;
    module.restart_position = restart < song_length ? restart : 0;
    module.linear_periods = (flags & 1) != 0;
    module.initial_speed = speed == 0 ? 6 : std::min<int>(speed, 31);
    module.initial_tempo = tempo < 32 ? 125 : std::min<int>(tempo, 255);
    for (size_t i = 0; i < song_length; ++i)
        module.orders[i] = file.u8(header_fixed_end + i);
    cursor = header_size_field + header_size;
    return read_patterns(patterns) && read_instruments(instruments);
}

bool Loader::read_patterns(int count)
{
    module.patterns.resize(count);
    for (int i = 0; i < count; ++i)
        if (!read_pattern(module.patterns[i], i))
            return false;
    return true;
}

bool Loader::read_pattern(ReplayPattern& pattern, int index)
{
    // 0 header length u32, 4 packing type u8 (0), 5 rows u16, 7 packed size
    // u16; the packed data follows the header.
    const std::string name = "pattern " + std::to_string(index);
    if (!file.has(cursor, 9))
        return fail(name + ": header truncated");
    const uint32_t header_length = file.u32(cursor);
    const uint16_t rows = file.u16(cursor + 5);
    const uint16_t packed_size = file.u16(cursor + 7);
    if (header_length < 9 || !file.has(cursor, header_length))
        return fail(name + ": header length out of range");
    if (rows == 0 || rows > xm_max_rows)
        return fail(name + ": row count out of range (1..256)");
    const size_t data_at = cursor + header_length;
    if (!file.has(data_at, packed_size))
        return fail(name + ": packed data runs past the end of the file");
    pattern.rows = rows;
    pattern.cells.assign(static_cast<size_t>(rows) * module.channels, ReplayCell{});
    cursor = data_at + packed_size;
    if (packed_size == 0)
        return true;
    return unpack_pattern(file.sub(data_at, packed_size), pattern, index);
}

bool Loader::unpack_pattern(Bytes packed, ReplayPattern& pattern, int index)
{
    // Each cell is either five plain bytes (note, instrument, volume, effect,
    // parameter) or a byte with bit 7 set whose bits 0..4 say which of the
    // five follow.
    size_t at = 0;
    for (ReplayCell& cell : pattern.cells) {
        if (at >= packed.size)
            return fail("pattern " + std::to_string(index) +
                        ": packed data ends before its last row");
        uint8_t mask = packed.u8(at);
        if (mask & 0x80) {
            ++at;
        } else {
            mask = 0x1F;
        }
        uint8_t field[5] = {};
        for (int f = 0; f < 5; ++f) {
            if (!(mask & (1 << f)))
                continue;
            if (at >= packed.size)
                return fail("pattern " + std::to_string(index) + ": packed note cut short");
            field[f] = packed.u8(at++);
        }
        cell.note = field[0] > xm_note_off ? 0 : field[0];
        cell.instrument = field[1];
        cell.volume = field[2];
        cell.effect = field[3] > 35 ? 0 : field[3];
        cell.param = field[3] > 35 ? 0 : field[4];
    }
    return true;
}

bool Loader::read_instruments(int count)
{
    module.instruments.resize(count);
    for (int i = 0; i < count; ++i)
        if (!read_instrument(module.instruments[i], i + 1))
            return false;
    return true;
}

void read_envelope(Bytes h, size_t points_at, size_t count_at, size_t params_at, size_t flags_at,
                   ReplayEnvelope& env)
{
    for (int p = 0; p < xm_max_envelope_points; ++p) {
        env.x[p] = h.u16(points_at + p * 4);
        env.y[p] = static_cast<uint8_t>(std::min<uint16_t>(h.u16(points_at + p * 4 + 2), 64));
    }
    env.points = std::min<uint8_t>(h.u8(count_at), xm_max_envelope_points);
    env.sustain = h.u8(params_at);
    env.loop_start = h.u8(params_at + 1);
    env.loop_end = h.u8(params_at + 2);
    env.flags = h.u8(flags_at) & 7;
    if (env.points == 0)
        env.flags = 0;
}

bool Loader::read_instrument(ReplayInstrument& instrument, int index)
{
    // 0 instrument size u32, 4 name[22], 26 type u8, 27 sample count u16,
    // then (with samples) 29 sample header size u32, 33 keymap[96],
    // 129 volume envelope 12 x (x u16, y u16), 177 panning envelope,
    // 225 volume points u8, 226 panning points u8, 227 volume sustain,
    // 228 volume loop start, 229 volume loop end, 230..232 the same for
    // panning, 233 volume type, 234 panning type, 235 vibrato type,
    // 236 sweep, 237 depth, 238 rate, 239 fadeout u16. Fields past the
    // instrument size read as zero, as in FT2.
    const std::string name = "instrument " + std::to_string(index);
    if (!file.has(cursor, 29))
        return fail(name + ": header truncated");
    const uint32_t size = file.u32(cursor);
    if (size < 29 || !file.has(cursor, size))
        return fail(name + ": header size out of range");
    const Bytes h = file.sub(cursor, std::min<uint32_t>(size, 243));
    const uint16_t samples = h.u16(27);
    if (samples > xm_max_samples_per_instrument)
        return fail(name + ": more than 16 samples");
    const size_t headers_at = cursor + size;
    if (samples == 0) {
        cursor = headers_at;
        return true;
    }
    for (int k = 0; k < 96; ++k)
        instrument.keymap[k] = h.u8(33 + k) & 0x0F;
    read_envelope(h, 129, 225, 227, 233, instrument.volume_envelope);
    read_envelope(h, 177, 226, 230, 234, instrument.panning_envelope);
    instrument.vibrato_type = h.u8(235) & 3;
    instrument.vibrato_sweep = h.u8(236);
    instrument.vibrato_depth = h.u8(237) & 0x0F;
    instrument.vibrato_rate = h.u8(238) & 0x3F;
    instrument.fadeout = h.u16(239);
    return read_samples(instrument, index, samples, headers_at);
}

// Delta-decodes `count` frames of 8- or 16-bit sample data into floats.
std::vector<float> decode_deltas(Bytes raw, bool sixteen_bit, uint32_t count)
{
    std::vector<float> out(count);
    if (sixteen_bit) {
        int16_t value = 0;
        for (uint32_t i = 0; i < count; ++i) {
            value = static_cast<int16_t>(value + static_cast<int16_t>(raw.u16(i * 2u)));
            out[i] = value * (1.0f / 32768.0f);
        }
    } else {
        int8_t value = 0;
        for (uint32_t i = 0; i < count; ++i) {
            value = static_cast<int8_t>(value + static_cast<int8_t>(raw.u8(i)));
            out[i] = value * (1.0f / 128.0f);
        }
    }
    return out;
}

// Shapes the decoded frames for the mixer: cut at the loop end, the
// backward half of a ping-pong loop appended, and guard frames after the
// end that continue the waveform as playback would (the loop start again,
// or the last frame repeated for a sample that ends).
void lay_out_for_mixing(ReplaySample& s, std::vector<float> frames, int loop_type,
                        uint32_t loop_start, uint32_t loop_length)
{
    const uint32_t total = static_cast<uint32_t>(frames.size());
    if (loop_type != 0 && loop_length > 0 && loop_start < total) {
        loop_length = std::min(loop_length, total - loop_start);
        const uint32_t loop_end = loop_start + loop_length;
        frames.resize(loop_end);
        // FT2 mirrors a ping-pong loop about the loop end itself: t frames
        // after the turn it reads the sample at loop end minus t (the frame
        // past the end holding the last one), and turns forward again at the
        // loop start, so the way back starts one frame later than a mirror
        // about the last frame and the loop keeps its 2 x length period.
        if (loop_type == 2)
            for (uint32_t i = 0; i < loop_length; ++i)
                frames.push_back(frames[loop_end - std::max<uint32_t>(i, 1)]);
        s.looped = true;
        s.loop_start = loop_start;
        s.loop_end = static_cast<uint32_t>(frames.size());
        s.length = s.loop_end;
        const uint32_t span = s.loop_end - s.loop_start;
        for (size_t g = 0; g < guard_frames; ++g)
            frames.push_back(frames[s.loop_start + g % span]);
    } else {
        s.length = total;
        const float last = total ? frames.back() : 0.0f;
        frames.insert(frames.end(), guard_frames, last);
    }
    s.data = std::move(frames);
}

bool Loader::read_samples(ReplayInstrument& instrument, int index, int count, size_t headers_at)
{
    // Sample header: 0 length u32 (bytes), 4 loop start u32, 8 loop length
    // u32, 12 volume u8, 13 finetune s8, 14 type u8 (bits 0-1 loop: 1
    // forward, 2 ping-pong; bit 4 16-bit), 15 panning u8, 16 relative note
    // s8, 17 reserved, 18 name[22]. All headers come first, then the data of
    // each sample in the same order.
    const std::string name = "instrument " + std::to_string(index);
    if (!file.has(headers_at, sample_header_bytes * count))
        return fail(name + ": sample headers truncated");
    size_t data_at = headers_at + sample_header_bytes * count;
    instrument.samples.resize(count);
    for (int i = 0; i < count; ++i) {
        const Bytes h = file.sub(headers_at + sample_header_bytes * i, sample_header_bytes);
        const uint32_t bytes = h.u32(0);
        const uint8_t type = h.u8(14);
        const bool sixteen_bit = (type & 0x10) != 0;
        if (!file.has(data_at, bytes))
            return fail(name + ", sample " + std::to_string(i + 1) +
                        ": data runs past the end of the file");
        uint32_t loop_start = h.u32(4);
        uint32_t loop_length = h.u32(8);
        uint32_t frames = bytes;
        if (sixteen_bit) {
            frames /= 2;
            loop_start /= 2;
            loop_length /= 2;
        }
        ReplaySample& s = instrument.samples[i];
        s.volume = std::min<uint8_t>(h.u8(12), 64);
        s.finetune = static_cast<int8_t>(h.u8(13));
        s.panning = h.u8(15);
        s.relative_note = static_cast<int8_t>(h.u8(16));
        lay_out_for_mixing(s, decode_deltas(file.sub(data_at, bytes), sixteen_bit, frames),
                           type & 3, loop_start, loop_length);
        data_at += bytes;
    }
    cursor = data_at;
    return true;
}

}  // namespace

bool load_xm_module(const uint8_t* data, size_t size, ReplayModule& out, std::string& why)
{
    out = ReplayModule{};
    if (data == nullptr)
        size = 0;
    Loader loader{Bytes{data, size}, out, why};
    if (!loader.read_header()) {
        out = ReplayModule{};
        return false;
    }
    return true;
}

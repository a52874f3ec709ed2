#include "tools/xm_writer.h"

#include <algorithm>

namespace {

class ByteWriter {
public:
    void u8(uint32_t v) { bytes_.push_back(uint8_t(v)); }
    void u16(uint32_t v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v)
    {
        u16(v);
        u16(v >> 16);
    }
    // Fixed-size text field, cut or padded with `pad` bytes.
    void text(const std::string& s, size_t size, uint8_t pad = 0)
    {
        for (size_t i = 0; i < size; ++i)
            u8(i < s.size() ? uint8_t(s[i]) : pad);
    }
    void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void append(const std::vector<uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    size_t size() const { return bytes_.size(); }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Header: 0 "Extended Module: ", 17 name (20), 37 0x1A, 38 tracker (20),
// 58 version, 60 header size (counted from offset 60), 64 song length,
// 66 restart, 68 channels, 70 patterns, 72 instruments, 74 flags
// (bit 0 linear frequencies), 76 speed, 78 tempo, 80 order table (256).
constexpr uint32_t header_size = 276;

void write_header(ByteWriter& w, const XmModule& m)
{
    w.text("Extended Module: ", 17);
    w.text(m.name, 20, ' ');
    w.u8(0x1A);
    w.text(m.tracker, 20, ' ');
    w.u16(0x0104);
    w.u32(header_size);
    w.u16(uint16_t(std::min<size_t>(m.orders.size(), 256)));
    w.u16(m.restart);
    w.u16(m.channels);
    w.u16(uint16_t(m.patterns.size()));
    w.u16(uint16_t(m.instruments.size()));
    w.u16(m.linear_frequencies ? 1 : 0);
    w.u16(m.speed);
    w.u16(m.tempo);
    for (size_t i = 0; i < 256; ++i)
        w.u8(i < m.orders.size() ? m.orders[i] : 0);
}

// A cell is packed as one flag byte (0x80 | which fields follow: 1 note,
// 2 instrument, 4 volume, 8 effect, 16 param) and the fields present, unless
// all five are present: then the five bytes go plain, which is shorter.
void pack_cell(std::vector<uint8_t>& out, const XmCell& c)
{
    const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
    uint8_t mask = 0;
    for (int i = 0; i < 5; ++i)
        if (fields[i])
            mask |= uint8_t(1u << i);
    if (mask == 0x1F) {
        out.insert(out.end(), fields, fields + 5);
        return;
    }
    out.push_back(uint8_t(0x80 | mask));
    for (int i = 0; i < 5; ++i)
        if (fields[i])
            out.push_back(fields[i]);
}

// Pattern: 0 header size (9), 4 packing type (0), 5 rows, 7 packed size,
// then the packed cells.
void write_pattern(ByteWriter& w, const XmPattern& p)
{
    std::vector<uint8_t> packed;
    for (const XmCell& c : p.cells)
        pack_cell(packed, c);
    w.u32(9);
    w.u8(0);
    w.u16(p.rows);
    w.u16(uint16_t(packed.size()));
    w.append(packed);
}

void write_envelope_points(ByteWriter& w, const XmEnvelope& e)
{
    for (size_t i = 0; i < 12; ++i) {
        XmEnvelopePoint pt = i < e.points.size() ? e.points[i] : XmEnvelopePoint{};
        w.u16(pt.tick);
        w.u16(pt.value);
    }
}

uint8_t point_count(const XmEnvelope& e) { return uint8_t(std::min<size_t>(e.points.size(), 12)); }

uint32_t frame_bytes(const XmSample& s) { return s.sixteen_bit ? 2 : 1; }

// Sample header: 0 length, 4 loop start, 8 loop length (all in bytes),
// 12 volume, 13 finetune, 14 type (bits 0-1 loop, bit 4 16-bit), 15 panning,
// 16 relative note, 17 reserved, 18 name (22).
void write_sample_header(ByteWriter& w, const XmSample& s)
{
    const uint32_t fb = frame_bytes(s);
    const bool looped = s.loop != XmLoop::none;
    w.u32(uint32_t(s.frames.size()) * fb);
    w.u32(looped ? s.loop_start * fb : 0);
    w.u32(looped ? s.loop_length * fb : 0);
    w.u8(s.volume);
    w.u8(uint8_t(s.finetune));
    w.u8(uint8_t(s.loop) | (s.sixteen_bit ? 0x10 : 0));
    w.u8(s.panning);
    w.u8(uint8_t(s.relative_note));
    w.u8(0);
    w.text(s.name, 22);
}

// Each value is stored as its difference from the previous one.
void write_sample_data(ByteWriter& w, const XmSample& s)
{
    int16_t previous = 0;
    for (int16_t v : s.frames) {
        const int16_t delta = int16_t(uint16_t(v) - uint16_t(previous));
        if (s.sixteen_bit)
            w.u16(uint16_t(delta));
        else
            w.u8(uint8_t(delta));
        previous = v;
    }
}

// Instrument: 0 header size, 4 name (22), 26 type (0), 27 sample count;
// with samples: 29 sample header size (40), 33 note-to-sample map (96),
// 129 volume envelope (12 points x, y), 177 panning envelope, 225 point
// counts, 227 volume sustain/loop start/loop end, 230 the same for panning,
// 233 envelope types, 235 vibrato type/sweep/depth/rate, 239 fadeout,
// 241 reserved (22): 263 bytes.
void write_instrument(ByteWriter& w, const XmInstrument& in)
{
    const bool has_samples = !in.samples.empty();
    w.u32(has_samples ? 263 : 29);
    w.text(in.name, 22);
    w.u8(0);
    w.u16(uint16_t(in.samples.size()));
    if (!has_samples)
        return;
    w.u32(40);
    for (uint8_t s : in.sample_of_note)
        w.u8(s);
    write_envelope_points(w, in.volume_envelope);
    write_envelope_points(w, in.panning_envelope);
    w.u8(point_count(in.volume_envelope));
    w.u8(point_count(in.panning_envelope));
    for (const XmEnvelope* e : {&in.volume_envelope, &in.panning_envelope}) {
        w.u8(e->sustain_point);
        w.u8(e->loop_start);
        w.u8(e->loop_end);
    }
    w.u8(in.volume_envelope.flags);
    w.u8(in.panning_envelope.flags);
    w.u8(in.vibrato_type);
    w.u8(in.vibrato_sweep);
    w.u8(in.vibrato_depth);
    w.u8(in.vibrato_rate);
    w.u16(in.fadeout);
    w.zeros(22);
    for (const XmSample& s : in.samples)
        write_sample_header(w, s);
    for (const XmSample& s : in.samples)
        write_sample_data(w, s);
}

}  // namespace

std::vector<uint8_t> write_xm(const XmModule& module)
{
    ByteWriter w;
    write_header(w, module);
    for (const XmPattern& p : module.patterns)
        write_pattern(w, p);
    for (const XmInstrument& in : module.instruments)
        write_instrument(w, in);
    return std::move(w.bytes());
}

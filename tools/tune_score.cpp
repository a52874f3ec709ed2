#include "tools/tune_score.h"

#include "tools/tune_samples.h"

#include <cstring>

namespace {

// Channels, left to right.
enum Channel { kick, snare, hats, bass, lead, echo, pad_low, pad_mid, pad_high, arp };

// Instruments, from 1 as the patterns number them.
enum Instrument { i_bass = 1, i_lead, i_pad, i_snare, i_hihat, i_kick, i_arp };
static_assert(i_kick == tune_beat_instrument, "the logo follows the kick");

constexpr int rows_per_bar = 16;
constexpr int bars = 4;
constexpr int rows = rows_per_bar * bars;
constexpr uint8_t effect_arpeggio = 0x0;
constexpr uint8_t effect_panning = 0x8;

// "C-4", "F#3": XM note number, 1 for C-0.
uint8_t note(const char* name)
{
    static const char* const names[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                          "F#", "G-", "G#", "A-", "A#", "B-"};
    for (int s = 0; s < 12; ++s)
        if (std::strncmp(name, names[s], 2) == 0)
            return uint8_t((name[2] - '0') * 12 + s + 1);
    return 0;
}

uint8_t volume(int v) { return uint8_t(0x10 + v); }

struct Chord {
    const char* root;    // bass, octave 1 or 2
    const char* pad[3];  // low, middle, high voice
    const char* arp;     // arpeggio base note
    uint8_t arp_steps;   // arpeggio effect: semitones of the 2nd and 3rd step
};

const Chord a_minor{"A-1", {"A-3", "C-4", "E-4"}, "A-4", 0x37};
const Chord f_major{"F-1", {"A-3", "C-4", "F-4"}, "F-4", 0x47};
const Chord c_major{"C-2", {"G-3", "C-4", "E-4"}, "C-5", 0x47};
const Chord g_major{"G-1", {"G-3", "B-3", "D-4"}, "G-4", 0x47};
const Chord e_minor{"E-1", {"G-3", "B-3", "E-4"}, "E-4", 0x37};

struct Progression {
    const Chord* bar[bars];
};
const Progression verse{{&a_minor, &f_major, &c_major, &g_major}};
const Progression bridge{{&f_major, &g_major, &e_minor, &a_minor}};

struct MelodyNote {
    int bar;
    int row;  // in the bar
    const char* pitch;
    int length;  // rows until the key is released
};
using Melody = std::vector<MelodyNote>;

const Melody theme_low = {
    {0, 0, "E-5", 6}, {0, 6, "D-5", 2},  {0, 8, "C-5", 4},  {0, 12, "B-4", 2}, {0, 14, "C-5", 2},
    {1, 0, "A-4", 8}, {1, 8, "C-5", 4},  {1, 12, "F-5", 4}, {2, 0, "E-5", 6},  {2, 6, "G-5", 2},
    {2, 8, "E-5", 4}, {2, 12, "D-5", 4}, {3, 0, "D-5", 8},  {3, 8, "B-4", 4},  {3, 12, "G-4", 3},
};
const Melody theme_high = {
    {0, 0, "A-5", 4},  {0, 4, "G-5", 2},  {0, 6, "E-5", 2},  {0, 8, "A-5", 4},  {0, 12, "C-6", 4},
    {1, 0, "C-6", 6},  {1, 6, "A-5", 2},  {1, 8, "F-5", 4},  {1, 12, "A-5", 4}, {2, 0, "G-5", 6},
    {2, 6, "E-5", 2},  {2, 8, "G-5", 2},  {2, 10, "C-6", 6}, {3, 0, "B-5", 8},  {3, 8, "A-5", 2},
    {3, 10, "G-5", 2}, {3, 12, "D-5", 3},
};
const Melody theme_bridge = {
    {0, 0, "C-5", 12}, {0, 12, "A-4", 4}, {1, 0, "B-4", 8},  {1, 8, "D-5", 8},
    {2, 0, "E-5", 12}, {2, 12, "G-5", 4}, {3, 0, "E-5", 14},
};

// What plays in one pattern.
struct Section {
    const Progression* chords;
    bool kick;
    bool snare;
    bool full_hats;  // every row, else soft off-beats only
    bool bass;
    bool arp;
    const Melody* melody;
    bool fill;  // snare roll over the last bar
};

class PatternBuilder {
public:
    explicit PatternBuilder(const Section& s) : s_(s), p_(rows, tune_channels) {}

    XmPattern build()
    {
        place_panning();
        for (int b = 0; b < bars; ++b) {
            const Chord& chord = *s_.chords->bar[b];
            if (s_.kick)
                place_kick(b);
            if (s_.snare)
                place_snare(b);
            place_hats(b);
            if (s_.bass)
                place_bass(b, chord);
            place_pads(b, chord);
            if (s_.arp)
                place_arp(b, chord);
        }
        if (s_.melody)
            place_melody(*s_.melody);
        if (s_.fill)
            place_fill();
        return p_;
    }

private:
    XmCell& cell(int row, int channel) { return p_.at(row, channel, tune_channels); }

    void strike(int row, int channel, uint8_t n, int instrument, int vol)
    {
        XmCell& c = cell(row, channel);
        c.note = n;
        c.instrument = uint8_t(instrument);
        c.volume = volume(vol);
    }

    // The stereo picture is set again at every pattern start, so that the
    // song sounds the same after it loops.
    void place_panning()
    {
        const struct {
            Channel channel;
            uint8_t pan;
        } pans[] = {
            {hats, 0xA0},    {lead, 0x70},     {echo, 0xC8}, {pad_low, 0x48},
            {pad_mid, 0x80}, {pad_high, 0xB8}, {arp, 0x50},
        };
        for (const auto& p : pans) {
            cell(0, p.channel).effect = effect_panning;
            cell(0, p.channel).param = p.pan;
        }
    }

    void place_kick(int b)
    {
        for (int beat = 0; beat < 4; ++beat)
            strike(b * rows_per_bar + beat * 4, kick, note("C-4"), i_kick, 64);
    }

    void place_snare(int b)
    {
        strike(b * rows_per_bar + 4, snare, note("C-4"), i_snare, 56);
        strike(b * rows_per_bar + 12, snare, note("C-4"), i_snare, 56);
    }

    void place_hats(int b)
    {
        static const int full[4] = {22, 10, 40, 12};
        for (int r = 0; r < rows_per_bar; ++r) {
            const int row = b * rows_per_bar + r;
            if (s_.full_hats)
                strike(row, hats, note("C-4"), i_hihat, full[r % 4]);
            else if (r % 4 == 2)
                strike(row, hats, note("C-4"), i_hihat, 18);
        }
    }

    // Off-beat octave bass: the root on the beat, an octave up between.
    void place_bass(int b, const Chord& chord)
    {
        for (int r = 0; r < rows_per_bar; r += 2) {
            const bool offbeat = r % 4 == 2;
            strike(b * rows_per_bar + r, bass, uint8_t(note(chord.root) + (offbeat ? 12 : 0)),
                   i_bass, offbeat ? 44 : 52);
        }
    }

    // A pad voice is struck only when its note changes, so held notes
    // swell on instead of restarting their attack every bar.
    void place_pads(int b, const Chord& chord)
    {
        for (int v = 0; v < 3; ++v) {
            const uint8_t n = note(chord.pad[v]);
            if (b > 0 && note(s_.chords->bar[b - 1]->pad[v]) == n)
                continue;
            strike(b * rows_per_bar, pad_low + v, n, i_pad, 40);
        }
    }

    // 3-3-2 plucks of the chord's arpeggio, the effect repeated every row.
    void place_arp(int b, const Chord& chord)
    {
        for (int r = 0; r < rows_per_bar; ++r) {
            const int row = b * rows_per_bar + r;
            if (r % 8 == 0 || r % 8 == 3 || r % 8 == 6)
                strike(row, arp, note(chord.arp), i_arp, 40);
            cell(row, arp).effect = effect_arpeggio;
            cell(row, arp).param = chord.arp_steps;
        }
    }

    // The lead, and its echo three rows later on the other side, quieter.
    void place_melody(const Melody& melody)
    {
        for (const MelodyNote& m : melody) {
            const int row = m.bar * rows_per_bar + m.row;
            strike(row, lead, note(m.pitch), i_lead, 48);
            release(row + m.length, lead);
            if (row + 3 < rows)
                strike(row + 3, echo, note(m.pitch), i_lead, 20);
            release(row + 3 + m.length, echo);
        }
    }

    void release(int row, int channel)
    {
        if (row < rows && cell(row, channel).note == 0)
            cell(row, channel).note = xm_key_off;
    }

    // Snare on every row of the last half bar, rising.
    void place_fill()
    {
        for (int r = 8; r < rows_per_bar; ++r)
            strike((bars - 1) * rows_per_bar + r, snare, note("C-4"), i_snare, 28 + (r - 8) * 5);
    }

    const Section& s_;
    XmPattern p_;
};

//                              chords   kick   snare  hats   bass   arp    melody         fill
const Section sections[] = {
    /* 0 intro  */ {&verse, false, false, false, false, true, nullptr, false},
    /* 1 groove */ {&verse, true, false, true, true, true, nullptr, false},
    /* 2 theme  */ {&verse, true, true, true, true, false, &theme_low, false},
    /* 3 theme  */ {&verse, true, true, true, true, true, &theme_high, true},
    /* 4 bridge */ {&bridge, true, false, false, false, true, &theme_bridge, false},
    /* 5 build  */ {&bridge, true, true, true, true, true, nullptr, true},
    /* 6 theme  */ {&verse, true, true, true, true, true, &theme_low, false},
    /* 7 theme  */ {&verse, true, true, true, true, true, &theme_high, true},
};

}  // namespace

XmModule compose_tune()
{
    XmModule m;
    m.name = "Gravulon intro";
    m.channels = tune_channels;
    m.speed = 6;
    m.tempo = 125;
    m.orders = {0, 1, 2, 3, 4, 5, 6, 7, 2, 3};
    m.restart = 1;
    for (const Section& s : sections)
        m.patterns.push_back(PatternBuilder(s).build());
    m.instruments = {make_bass_instrument(),  make_lead_instrument(),  make_pad_instrument(),
                     make_snare_instrument(), make_hihat_instrument(), make_kick_instrument(),
                     make_arp_instrument()};
    return m;
}

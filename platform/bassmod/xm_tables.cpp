#include "platform/bassmod/xm_tables.h"

#include <cmath>

namespace {

// ProTracker's periods for one octave, 8 finetune steps per note, starting
// at B with finetune 0 (FT2's note index 0).
constexpr uint16_t amiga_fine_periods[96] = {
    907, 900, 894, 887, 881, 875, 868, 862, 856, 850, 844, 838, 832, 826, 820, 814,
    808, 802, 796, 791, 785, 779, 774, 768, 762, 757, 752, 746, 741, 736, 730, 725,
    720, 715, 709, 704, 699, 694, 689, 684, 678, 675, 670, 665, 660, 655, 651, 646,
    640, 636, 632, 628, 623, 619, 614, 610, 604, 601, 597, 592, 588, 584, 580, 575,
    570, 567, 563, 559, 555, 551, 547, 543, 538, 535, 532, 528, 524, 520, 516, 513,
    508, 505, 502, 498, 494, 491, 487, 484, 480, 477, 474, 470, 467, 463, 460, 457};

// Even indices come from the octave table shifted down per octave; odd
// ones are the mean of their neighbours, as FT2 builds its table.
uint32_t amiga_even_period(int half_index)
{
    return (static_cast<uint32_t>(amiga_fine_periods[half_index % 96]) * 32u) >> (half_index / 96);
}

struct AmigaTable {
    uint16_t period[xm_period_count];
    AmigaTable()
    {
        for (int i = 0; i < xm_period_count; ++i) {
            if (i % 2 == 0)
                period[i] = static_cast<uint16_t>(amiga_even_period(i / 2));
            else
                period[i] = static_cast<uint16_t>(
                    (amiga_even_period(i / 2) + amiga_even_period(i / 2 + 1)) / 2);
        }
    }
};

const AmigaTable& amiga_table()
{
    static const AmigaTable table;
    return table;
}

}  // namespace

uint16_t xm_note_period(bool linear, int index)
{
    if (index < 0)
        index = 0;
    if (index >= xm_period_count)
        index = xm_period_count - 1;
    if (linear)
        return static_cast<uint16_t>(7744 - 4 * index);
    return amiga_table().period[index];
}

namespace {

// FT2 forms 9216 - period (12 octaves of 768) in 16 bits, takes the octave
// and the step in it from that, and shifts its table's frequency right by
// 14 - octave, counted in the 5 bits an x86 shift uses. Up to period 9216
// that is 8363 * 2^((4608 - period) / 768) Hz; past it the difference wraps
// round to octaves 55..85 and the shift to 23..25, 31, 0, 1, ...: the
// sample nearly stands still, then leaps to megahertz.
double wrapped_linear_frequency(uint32_t period)
{
    const uint32_t inverse = (9216 - period) & 0xFFFF;
    const int shift = (14 - static_cast<int>(inverse / 768)) & 31;
    return 8363.0 * 256.0 * std::exp2(static_cast<double>(inverse % 768) / 768.0 - shift);
}

}  // namespace

double xm_period_frequency(bool linear, uint32_t period)
{
    period &= 0xFFFF;
    if (period == 0)
        return 0.0;
    if (linear && period > 9216)
        return wrapped_linear_frequency(period);
    if (linear)
        return 8363.0 * std::exp2((4608.0 - static_cast<double>(period)) / 768.0);
    return 8363.0 * 1712.0 / static_cast<double>(period);
}

const uint8_t xm_vibrato_table[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212,
                                      224, 235, 244, 250, 253, 255, 253, 250, 244, 235, 224,
                                      212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

const int8_t xm_auto_vibrato_sine[256] = {
    0,   -2,  -3,  -5,  -6,  -8,  -9,  -11, -12, -14, -16, -17, -19, -20, -22, -23, -24, -26, -27,
    -29, -30, -32, -33, -34, -36, -37, -38, -39, -41, -42, -43, -44, -45, -46, -47, -48, -49, -50,
    -51, -52, -53, -54, -55, -56, -56, -57, -58, -59, -59, -60, -60, -61, -61, -62, -62, -62, -63,
    -63, -63, -64, -64, -64, -64, -64, -64, -64, -64, -64, -64, -64, -63, -63, -63, -62, -62, -62,
    -61, -61, -60, -60, -59, -59, -58, -57, -56, -56, -55, -54, -53, -52, -51, -50, -49, -48, -47,
    -46, -45, -44, -43, -42, -41, -39, -38, -37, -36, -34, -33, -32, -30, -29, -27, -26, -24, -23,
    -22, -20, -19, -17, -16, -14, -12, -11, -9,  -8,  -6,  -5,  -3,  -2,  0,   2,   3,   5,   6,
    8,   9,   11,  12,  14,  16,  17,  19,  20,  22,  23,  24,  26,  27,  29,  30,  32,  33,  34,
    36,  37,  38,  39,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,
    56,  56,  57,  58,  59,  59,  60,  60,  61,  61,  62,  62,  62,  63,  63,  63,  64,  64,  64,
    64,  64,  64,  64,  64,  64,  64,  64,  63,  63,  63,  62,  62,  62,  61,  61,  60,  60,  59,
    59,  58,  57,  56,  56,  55,  54,  53,  52,  51,  50,  49,  48,  47,  46,  45,  44,  43,  42,
    41,  39,  38,  37,  36,  34,  33,  32,  30,  29,  27,  26,  24,  23,  22,  20,  19,  17,  16,
    14,  12,  11,  9,   8,   6,   5,   3,   2};

const uint8_t xm_arpeggio_table[256] = {
    0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1,
    // What follows the table in FT2's data segment: its vibrato sine.
    0, 24, 49, 74, 97, 120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253, 255, 253, 250, 244,
    235, 224, 212, 197, 180, 161, 141, 120, 97, 74, 49, 24};

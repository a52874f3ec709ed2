// Plays every module of the FT2 test suite (../shared/xm-tests): in most,
// the player's own output is on the left and FT2's recording on the right,
// so a faithful player makes them agree. Prints, per module, the spectral
// residual of left against right for our replayer and for libopenmpt, and
// of our mono mix against libopenmpt's; fails when a module that we play
// as FT2 does drifts away from FT2's recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/bassmod/xm_module.h"
#include "tests/bassmod/reference/reference_players.h"
#include "tests/bassmod/reference/spectral_residual.h"
#include "tests/support/file_bytes.h"
#include "tests/support/folder_names.h"

namespace {

// Found by the build beside the repository; empty when it is not there.
std::string suite_dir()
{
    const char* dir = std::getenv("GRAVULON_XM_TESTS_DIR");
    return dir ? dir : "";
}

std::vector<std::string> suite_modules() { return names_ending_with(suite_dir(), ".xm"); }

double level_db(const std::vector<float>& s)
{
    double e = 0;
    for (float v : s)
        e += static_cast<double>(v) * v;
    return 10.0 * std::log10(e / std::max<size_t>(1, s.size()) + 1e-20);
}

// The modules we play as FT2 does, with the most their left-against-right
// residual may measure (median, worst block) before the test fails. "As FT2
// does" is a median at or under -15 dB: FT2's recordings differ from any
// other resampler by about -20 dB, while a wrong effect lifts its module's
// median above -15 dB. Each ceiling is the measure when it was recorded
// plus 1 dB (renders are deterministic; the margin only absorbs rounding),
// never under -60 dB, where the two channels already cancel; a worst of
// 20 dB sets no limit, for modules that still have a block that departs.
// Lower a ceiling when a fix brings a module closer; add a module once it
// passes.
// Not listed, and why their left and right cannot agree by this measure:
// in most modules FT2's recording (right) is played back at a note whose
// rate FT2's periods (16 finetune steps a semitone) put 0.18 % under the
// rate it was recorded at, so bright or noisy samples drift apart from the
// left within a block (envretrig.xm, NoteLimit.xm and lowest.xm sit at -5
// to -13 dB for every player while their ticks follow FT2's; delaycut.xm
// and RetrigTick0.xm agree once the recording is read back at its own rate,
// see read_back_ceilings; envretrig.xm and NoteLimit.xm come 2 dB closer,
// and what is left is in the spectra of so bright a sample, not in its
// levels, which follow FT2's tick by tick); PanMemory2.xm
// is meant to be silent, so its two sides are nothing to compare (its
// silence is asserted below); the second pattern of PatternDelays.xm
// records a ModPlug extension (X6x) FT2 does not have, whose rows drag the
// one gain of the whole module: its first pattern alone measures -26.8 dB.
struct Ceiling {
    const char* module;
    double median_db, worst_db;
};
const Ceiling ceilings[] = {
    {"3xx-no-old-samp-noft.xm", -29.0, -27.8},
    {"ArpSlide_old.xm", -14.6, -6.6},
    {"Arpeggio.xm", -15.1, 20.0},
    {"ArpeggioClamp_old.xm", -16.5, -12.3},
    {"BidiPrecision.xm", -60.0, -60.0},
    {"E90.xm", -60.0, -60.0},
    {"EnvOff.xm", -21.6, 20.0},
    {"Finetune-Precision.xm", -22.5, -20.9},
    {"Glissando.xm", -19.6, -6.0},
    {"NoteOff.xm", -21.4, -6.1},
    {"NoteOff2.xm", -17.8, 20.0},
    {"NoteOffFadeNoEnv.xm", -19.2, 20.0},
    {"NoteOffVolume.xm", -20.9, 20.0},
    {"Off-Porta.xm", -21.3, -11.9},
    {"OffsetRange.xm", -60.0, -60.0},
    {"PanOff.xm", -60.0, -60.0},
    {"PanSlideZero.xm", -19.6, 20.0},
    {"PatLoop-Break.xm", -60.0, -60.0},
    {"PatLoop-Infinite.xm", -18.5, -15.1},
    {"PatLoop-Various.xm", -60.0, -60.0},
    {"PatLoop-Weird.xm", -60.0, -60.0},
    {"Pickup.xm", -23.5, -21.3},
    {"Porta-LinkMem.xm", -60.0, -60.0},
    {"Porta-Pickup.xm", -16.3, 20.0},
    {"PortaJustStoppedNote.xm", -16.7, -15.0},
    {"PortaResetDirection.xm", -60.0, -45.6},
    {"SamplePortaInInstrument.xm", -60.0, -60.0},
    {"TremoloVibrato.xm", -18.1, 20.0},
    {"Tremor.xm", -20.9, 20.0},
    {"TremorInstr.xm", -19.0, 20.0},
    {"VibratoCombinations.xm", -21.3, -19.0},
    {"VibratoWaveforms.xm", -20.0, 20.0},
    {"VolColDelay.xm", -21.9, -10.1},
    {"delay2.xm", -60.0, -60.0},
    {"key_off.xm", -20.9, 20.0},
    {"pathead.xm", -60.0, -60.0},
    {"porta-offset.xm", -19.2, -6.5},
};

// Modules made to stay silent when played right, whose two sides are not a
// player and a recording: the most their whole mix may measure (level in
// dB, recorded plus 1 dB). What is left in PanMemory2.xm is the sample's
// 8-bit asymmetry and two one-tick pops where one channel's pan ramps over
// the tick and the other's jumps, as FT2 ramps them; a pan memory gone
// wrong leaves whole rows sounding, some 25 dB louder.
struct Silence {
    const char* module;
    double level_db;
};
const Silence silent_modules[] = {
    {"PanMemory2.xm", -45.3},
};

const Silence* silence_of(const std::string& name)
{
    for (const Silence& s : silent_modules)
        if (name == s.module)
            return &s;
    return nullptr;
}

// The right channel read back at the rate FT2's recording was made at.
// The recordings are samples panned hard right whose relative note and
// finetune ask for the rate they were recorded at (29 and -28: 44095 Hz for
// a 44.1 kHz recording); FT2 drops the finetune's low three bits, so it plays
// them, and we do, 2^((finetune & 7) / 1536) slower: 0.18 % for -28, one
// frame in 550, which bright samples and long rows show as a drift of pitch
// and time against the left (envretrig.xm, NoteLimit.xm, delaycut.xm: a
// key-off there looks a sixth of a tick late on the right, 1.7 s in).
// Reading the right channel back that much faster undoes only that.
// Returns 1 for a module without such a recording.
double recording_slowdown(const std::vector<uint8_t>& bytes)
{
    ReplayModule module;
    std::string why;
    if (!load_xm_module(bytes.data(), bytes.size(), module, why))
        return 1.0;
    for (const ReplayInstrument& instrument : module.instruments)
        for (const ReplaySample& sample : instrument.samples)
            if (sample.panning == 255 && sample.length >= 10000)
                return std::exp2(static_cast<double>(sample.finetune & 7) / 1536.0);
    return 1.0;
}

std::vector<float> read_back(const std::vector<float>& signal, double step)
{
    std::vector<float> out;
    for (double at = 0; at + 1 < static_cast<double>(signal.size()); at += step) {
        const size_t i = static_cast<size_t>(at);
        const float f = static_cast<float>(at - static_cast<double>(i));
        out.push_back(signal[i] + (signal[i + 1] - signal[i]) * f);
    }
    return out;
}

// Modules that play as FT2 does once their recording is read back at its
// own rate (median at or under -15 dB), and what that measure may reach
// before the test fails, by the rule of the ceilings above. Both already
// agreed tick by tick; the drift alone kept their medians over -15 dB.
const Ceiling read_back_ceilings[] = {
    {"RetrigTick0.xm", -14.4, 20.0},
    {"delaycut.xm", -17.6, 20.0},
};

const Ceiling* read_back_ceiling_of(const std::string& name)
{
    for (const Ceiling& c : read_back_ceilings)
        if (name == c.module)
            return &c;
    return nullptr;
}

const Ceiling* ceiling_of(const std::string& name)
{
    for (const Ceiling& c : ceilings)
        if (name == c.module)
            return &c;
    return nullptr;
}

std::string cell(const SpectralResidual& r)
{
    char text[32];
    if (r.block_db.empty())
        std::snprintf(text, sizeof text, "%15s", "silent");
    else
        std::snprintf(text, sizeof text, "%7.1f %7.1f", r.median_db, r.worst_db);
    return text;
}

TEST(XmTestSuite, ModulesPlayedAsFt2DoesStayUnderTheirCeilings)
{
    const std::vector<std::string> modules = suite_modules();
    if (modules.empty()) {
        // CI always has the suite beside its clone: there a missing suite is
        // a broken set-up, not a reason to measure nothing.
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true")
            FAIL() << "no FT2 test modules found (looked for ../shared/xm-tests beside the "
                      "repository)";
        GTEST_SKIP() << "no FT2 test modules beside the repository (../shared/xm-tests)";
    }
    std::printf("%-28s %8s | %-15s | %-15s | %-15s | %-15s\n", "module", "level dB", "ours L/R",
                "openmpt L/R", "ours/openmpt", "ours L/R read");
    std::printf("%-28s %8s | %-15s | %-15s | %-15s | %-15s\n", "", "", " median   worst",
                " median   worst", " median   worst", "  back at rate");
    for (const std::string& name : modules) {
        const std::vector<uint8_t> bytes = read_file_or_empty(suite_dir() + "/" + name);
        const StereoRender ours = render_ours(bytes, 60.0);
        const StereoRender mpt = render_openmpt(bytes, 60.0);
        const SpectralResidual ours_lr = spectral_residual(ours.left, ours.right);
        const SpectralResidual mpt_lr = spectral_residual(mpt.left, mpt.right);
        const SpectralResidual vs = spectral_residual(ours.mono(), mpt.mono());
        const Ceiling* ceiling = ceiling_of(name);
        const Silence* silence = silence_of(name);
        const Ceiling* read_back_ceiling = read_back_ceiling_of(name);
        const double level = level_db(ours.mono());
        const double slowdown = recording_slowdown(bytes);
        std::string read_back_cell = "";
        SpectralResidual read_back_lr;
        if (slowdown != 1.0) {
            const std::vector<float> right = read_back(ours.right, slowdown);
            const std::vector<float> left(
                ours.left.begin(), ours.left.begin() + static_cast<std::ptrdiff_t>(right.size()));
            read_back_lr = spectral_residual(left, right);
            read_back_cell = cell(read_back_lr);
        }
        std::printf("%-28s %8.1f | %s | %s | %s | %15s%s\n", name.c_str(), level,
                    cell(ours_lr).c_str(), cell(mpt_lr).c_str(), cell(vs).c_str(),
                    read_back_cell.c_str(),
                    ceiling || read_back_ceiling ? ""
                    : silence                    ? "  (silence asserted)"
                                                 : "  (not asserted)");
        if (silence != nullptr) {
            EXPECT_LE(level, silence->level_db) << name;
        }
        if (read_back_ceiling != nullptr) {
            EXPECT_NE(slowdown, 1.0) << name << ": its recording was not found";
            EXPECT_LE(read_back_lr.median_db, read_back_ceiling->median_db) << name;
            EXPECT_LE(read_back_lr.worst_db, read_back_ceiling->worst_db) << name;
        }
        if (ceiling == nullptr)
            continue;
        EXPECT_LE(ours_lr.median_db, ceiling->median_db) << name;
        EXPECT_LE(ours_lr.worst_db, ceiling->worst_db) << name;
    }
}

}  // namespace

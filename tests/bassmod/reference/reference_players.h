// Renders a module with our replayer and with the reference players
// (libopenmpt, libxmp), all at 44.1 kHz with linear interpolation, as float
// stereo; and the row and tick timeline libxmp plays. Native tests only:
// the references are never linked into what ships.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bassmod/xm_player.h"

constexpr uint32_t reference_rate = 44100;

struct StereoRender {
    std::vector<float> left, right;
    std::vector<float> mono() const;
};

StereoRender render_ours(const std::vector<uint8_t>& module, double max_seconds,
                         std::vector<XmNoteStrike>* strikes = nullptr);
StereoRender render_openmpt(const std::vector<uint8_t>& module, double max_seconds);

// One tick as libxmp plays it: its first frame and where in the song it is.
struct ReferenceTick {
    uint64_t frame;
    int order, row, tick;
};
std::vector<ReferenceTick> libxmp_timeline(const std::vector<uint8_t>& module, double max_seconds);

// The program's tune (resource 1000): an intro-style track in A minor at
// 125 BPM, speed 6, 64-row patterns of four bars, about 77 seconds before it
// loops back to order 1. Instrument 6 is the kick and plays on every beat
// from order 1 on: the display's logo bounces on its strikes.
#pragma once

#include "tools/xm_writer.h"

constexpr int tune_beat_instrument = 6;
constexpr int tune_channels = 10;

XmModule compose_tune();

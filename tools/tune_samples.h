// The tune's instruments, synthesised from nothing but arithmetic so that the
// module owes no sample to anyone and regenerates byte for byte.
// Melodic samples hold waveforms of exactly 128 frames per cycle and carry a
// relative note of +24: with the XM rate of 8363 Hz at C-4 that makes a
// played note sound at its own pitch (C-4 plays 33452 Hz / 128 = 261.3 Hz).
// Drums are made at 33452 Hz and are played at C-4 to sound as made.
#pragma once

#include "tools/xm_writer.h"

XmInstrument make_bass_instrument();
XmInstrument make_lead_instrument();
XmInstrument make_pad_instrument();
XmInstrument make_snare_instrument();
XmInstrument make_hihat_instrument();
XmInstrument make_kick_instrument();
XmInstrument make_arp_instrument();

// Hides a rect in the low bits of a cover picture: the header stays plain in
// the cover's first 80 bytes, a check block plain behind it, the payload is spread over the low bits of the
// bytes behind it. The exact inverse of unhiding on extraction.
#pragma once

#include "engine/engine_result.h"
#include "engine/found_rect.h"

#include <cstdint>
#include <vector>

// Spreads the rect's payload over the low bits of `carrier` (carrier_width x
// carrier_height RGB pixels, rows back to back), 1, 2 or 4 bits per carrier
// byte, the fewest that fit, and makes the carrier the rect's byte buffer
// (moved out of `carrier`). Gives ok with the bits per byte as its count;
// missing_input for an absent rect or an empty carrier; not_qualified for a
// parted or already hidden rect, or a carrier whose size is not its width x
// height x 3; does_not_fit when the payload does not fit.
CountedResult hide_payload(FoundRect* rect, std::vector<uint8_t>& carrier, uint32_t carrier_width,
                           uint32_t carrier_height);

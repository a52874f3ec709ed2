// The SSE forms of the row filters (see png_unfilter.h): Sub, Up and
// Average on SSE2, Paeth on SSE4.1. Built for x86 and for WebAssembly with
// SIMD, where the SSE headers map onto its 128-bit instructions.
#pragma once

#include "platform/png_decoder/png_unfilter.h"

namespace png_decoder {

// SSE2 Sub, Up and Average; the scalar Paeth.
const RowUnfilters& sse2_unfilters();
// The same with the SSE4.1 Paeth: only where the processor has SSE4.1.
const RowUnfilters& sse41_unfilters();

}  // namespace png_decoder

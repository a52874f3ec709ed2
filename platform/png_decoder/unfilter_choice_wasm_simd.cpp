// WebAssembly built with SIMD: every engine that runs the page has all of
// it, so the SSE forms are taken without asking.
#include "platform/png_decoder/png_unfilter_sse.h"

namespace png_decoder {

const RowUnfilters& best_unfilters() { return sse41_unfilters(); }

}  // namespace png_decoder

// x86: SSE2 is part of x86-64 (and asked for in 32-bit builds); SSE4.1 is
// asked of the processor once.
#include "platform/png_decoder/png_unfilter_sse.h"

namespace png_decoder {

const RowUnfilters& best_unfilters()
{
    static const RowUnfilters& forms =
        __builtin_cpu_supports("sse4.1") ? sse41_unfilters() : sse2_unfilters();
    return forms;
}

}  // namespace png_decoder

// Processors without the SSE forms: the scalar ones.
#include "platform/png_decoder/png_unfilter.h"

namespace png_decoder {

const RowUnfilters& best_unfilters() { return scalar_unfilters(); }

}  // namespace png_decoder

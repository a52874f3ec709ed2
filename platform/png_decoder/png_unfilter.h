// Undoes PNG's row filters (None, Sub, Up, Average, Paeth) for pictures of
// 3 or 4 bytes a pixel, one row at a time. Each filter is a plain scalar
// loop; SSE2 forms of Sub, Up and Average and an SSE4.1 Paeth take over
// where the processor has them (chosen once, at run time), and in the page's
// WebAssembly build with SIMD.
#pragma once

#include <cstddef>
#include <cstdint>

namespace png_decoder {

// The five filter types a row's first byte names.
enum RowFilter : uint8_t { filter_none, filter_sub, filter_up, filter_average, filter_paeth };
constexpr unsigned row_filter_count = 5;

// Unfilters the `bytes` bytes of one row. `raw` is the row as inflated
// (without its filter byte), `prior` the row above, already unfiltered (all
// zeros above the first row), `out` where the result goes. `out` may be
// `raw` itself or lie before it in the same buffer (out <= raw, as when rows
// are packed together while they are unfiltered); it never overlaps `prior`.
// Every row form reads each raw byte before it writes the byte `out` puts
// over it. `pixel_bytes` is 3 or 4; `bytes` a multiple of it.
using UnfilterRow = void (*)(const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t bytes,
                             unsigned pixel_bytes);

// Unfilters two Paeth rows at once, `raw0` over the row above `prior` and
// `raw1` under it: one pixel of each by turn, so that the two chains from
// pixel to pixel overlap. `out0` follows the rules of UnfilterRow; `out1`
// overlaps none of the other rows.
using UnfilterPaethPair = void (*)(const uint8_t* raw0, const uint8_t* raw1, const uint8_t* prior,
                                   uint8_t* out0, uint8_t* out1, size_t bytes,
                                   unsigned pixel_bytes);

struct RowUnfilters {
    UnfilterRow by_filter[row_filter_count];
    UnfilterPaethPair paeth_pair;  // null where the rows go one by one
};

// The plain forms, for every processor.
const RowUnfilters& scalar_unfilters();
// The fastest forms this processor runs.
const RowUnfilters& best_unfilters();

}  // namespace png_decoder

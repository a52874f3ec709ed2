// What the scanners of enlarged rects and of screen copies keep while they
// search one picture: the areas of the rects already read back (a later
// sighting inside one is the same rect seen again) and the rects found, each
// logged as the scanner logs a rect and handed to the caller's list with its
// place.
#pragma once

#include "engine/enlarged_rects.h"
#include "engine/rect_scanner.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

// Device pixels [x0, x1) x [y0, y1) that one rect covers.
struct SightedArea {
    uint32_t x0, y0, x1, y1;
    bool holds(uint32_t x, uint32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct SightedRect {
    FoundRectPtr rect;
    EnlargedPlace place;
    SightedArea area;
};

// Keeps `list` and `places` (the caller's, for as long as this lives).
class SightedRects {
public:
    SightedRects(FoundRectList& list, std::vector<EnlargedPlace>& places)
        : list_(list), places_(places)
    {
    }

    // True when (x, y) lies in a rect already kept.
    bool taken(uint32_t x, uint32_t y) const;

    // Logs the rect of `found` at picture byte `index`, then keeps it.
    void keep(SightedRect found, uint32_t index);

private:
    FoundRectList& list_;
    std::vector<EnlargedPlace>& places_;
    std::vector<SightedArea> areas_;
};

// What `read` gives, or none when it ran out of memory: one sighting's
// read-back failing so is no reason to stop looking at the others.
template <typename Read>
std::optional<SightedRect> read_unless_out_of_memory(Read&& read)
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// Calls `look(index)` with the byte index of each run of the `size` bytes of
// `pattern` that begins `offset` bytes into a pixel of the `total` bytes at
// `rgb`, in picture order, while `more()` holds (asked before each search).
// The search runs on the pattern's first byte with memchr, which passes over
// the bytes of a picture that are not it quickly.
template <typename More, typename Look>
void look_at_pattern(const uint8_t* rgb, uint64_t total, const uint8_t* pattern, size_t size,
                     size_t offset, More&& more, Look&& look)
{
    const uint8_t* const end = rgb + total;
    for (const uint8_t* hit = rgb; more(); ++hit) {
        hit = static_cast<const uint8_t*>(std::memchr(hit, pattern[0], size_t(end - hit)));
        if (!hit || size_t(end - hit) < size)
            break;
        const size_t index = size_t(hit - rgb);
        if (index < offset || (index - offset) % 3 != 0 || std::memcmp(hit, pattern, size) != 0)
            continue;
        look(index);
    }
}

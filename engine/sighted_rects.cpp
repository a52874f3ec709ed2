#include "engine/sighted_rects.h"

#include <algorithm>

bool SightedRects::taken(uint32_t x, uint32_t y) const
{
    return std::any_of(areas_.begin(), areas_.end(),
                       [&](const SightedArea& a) { return a.holds(x, y); });
}

void SightedRects::keep(SightedRect found, uint32_t index)
{
    log_found_rect(*found.rect, index);
    areas_.push_back(found.area);
    places_.push_back(found.place);
    list_.add(std::move(found.rect));
}

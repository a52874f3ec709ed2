#include "engine/found_rect.h"

void write_back_header(FoundRect& rect)
{
    if (rect.bytes.size() < rect_header_size)
        return;
    rect.header.flags = normalise_rect_flags(rect.header.flags);
    encode_rect_header(rect.header, rect.bytes.data());
}

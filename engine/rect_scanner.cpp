#include "engine/rect_scanner.h"

#include "engine/check_verdict.h"
#include "engine/log.h"
#include "engine/magic_search.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr uint64_t max_picture_bytes = std::numeric_limits<uint32_t>::max();

// Bytes of a picture, or 0 when it is too large for 32-bit byte indexes.
uint32_t picture_bytes(uint32_t width, uint32_t height)
{
    const uint64_t total = static_cast<uint64_t>(width) * 3 * height;
    return total > max_picture_bytes ? 0 : static_cast<uint32_t>(total);
}

struct FlagWord {
    uint16_t flag;
    const char* word;
};

// The order in which the log names the flags.
constexpr FlagWord flag_words[] = {
    {CRYPTED, "CRYPTED "},
    {KR404_CRYPTED, "KR404_CRYPTED "},
    {EXECUTABLE, "EXECUTABLE "},
    {FORCE, "FORCE "},
    {KNOW_HEADER, "KNOW_HEADER "},
    {PARTED_FILE, "PARTED_FILE "},
    {HIDED, "HIDED "},
    {PATCH, "PATCH "},
    {VERSION_1, "VERSION_1"},
};

// Byte-stream length of the rect, 0 when it cannot hold its header and payload.
uint32_t stream_length(const RectHeader& h)
{
    const uint64_t n = static_cast<uint64_t>(h.rect_width) * h.rect_height * 3;
    if (n < rect_header_size || n > max_picture_bytes)
        return 0;
    if (static_cast<uint64_t>(h.data_offset) + h.file_size > n)
        return 0;
    return static_cast<uint32_t>(n);
}

// Rects whose area the scan must step over: those found so far whose rows
// reach the row being scanned.
class ActiveRects {
public:
    void add(const FoundRect* rect) { rects_[count_++] = rect; }
    bool empty() const { return count_ == 0; }

    // Drops the rects that end above `row`.
    void drop_ended(uint64_t row)
    {
        const auto end =
            std::remove_if(rects_.begin(), rects_.begin() + count_, [row](const FoundRect* r) {
                return static_cast<uint64_t>(r->row) + r->header.rect_height <= row;
            });
        count_ = static_cast<uint32_t>(end - rects_.begin());
    }

    // On picture row `row`, from byte column `column`: the column where the
    // area of a rect containing it ends (so the scan can jump there), or
    // `column` itself when no rect contains it; `next_start` becomes the
    // column where the nearest rect area to the right begins (or stays).
    uint64_t step_over(uint64_t row, uint64_t column, uint64_t& next_start) const
    {
        for (uint32_t i = 0; i < count_; ++i) {
            const FoundRect& r = *rects_[i];
            if (row < r.row || row >= static_cast<uint64_t>(r.row) + r.header.rect_height)
                continue;
            const uint64_t begin = r.column;
            const uint64_t end = begin + static_cast<uint64_t>(r.header.rect_width) * 3;
            if (column >= begin && column < end)
                return end;
            if (begin > column)
                next_start = std::min(next_start, begin);
        }
        return column;
    }

private:
    std::array<const FoundRect*, found_rect_capacity> rects_{};
    uint32_t count_ = 0;
};

struct Picture {
    const uint8_t* rgb;
    uint32_t width;
    uint32_t height;
    uint32_t stride;  // bytes per row
    uint32_t total;
};

// Tries the candidate at `hit`; returns where the search goes on.
uint32_t take_candidate(const Picture& p, uint32_t hit, FoundRectList& list, ActiveRects& active)
{
    FoundRectPtr rect = parse_rect_at(hit, p.rgb, p.width, p.height);
    if (!rect)
        return hit + 3;
    log_found_rect(*rect, hit);
    const FoundRect* kept = rect.get();
    const uint32_t row_bytes = rect->header.rect_width * 3;
    if (!list.add(std::move(rect)))
        return p.total;
    active.add(kept);
    return hit + row_bytes;
}

// Searches the part of the current row from `pos` that no found rect covers,
// up to the next rect area or the row's end; returns where the scan goes on.
uint32_t scan_row_segment(const Picture& p, uint32_t pos, FoundRectList& list, ActiveRects& active)
{
    const uint32_t row = pos / p.stride;
    const uint32_t row_begin = row * p.stride;
    uint64_t segment_end = p.stride;
    const uint64_t column = pos - row_begin;
    const uint64_t after = active.step_over(row, column, segment_end);
    if (after != column)
        return row_begin + static_cast<uint32_t>(after);
    const uint32_t end = row_begin + static_cast<uint32_t>(segment_end);
    const uint32_t hit = find_rect_magic(p.rgb, pos, end, p.total);
    if (hit == end)
        return end;
    return take_candidate(p, hit, list, active);
}

}  // namespace

void log_found_rect(const FoundRect& rect, uint32_t index)
{
    const RectHeader& h = rect.header;
    log_message("Found magic at 0x%X (%u;%u)\n", index, rect.column, rect.row);
    log_message(
        " Filename : %s\n Rect Dimensions %ux%u\n Size of the file : %u\n"
        " Stub added size : %u\n",
        rect.names.shown.c_str(), h.rect_width, h.rect_height, h.file_size, h.stub_size);
    log_message(" Flags : ");
    for (const FlagWord& f : flag_words)
        if (h.flags & f.flag)
            log_message("%s", f.word);
    log_message("\n Params : 0x%x\n", h.params);
    if (h.flags & PARTED_FILE)
        log_message(" Part number : %u\n", params_low(h.params));
}

bool FoundRectList::add(FoundRectPtr rect)
{
    if (full())
        return false;
    rects_[count_++] = std::move(rect);
    return true;
}

bool rect_contains(const FoundRect& rect, uint32_t index, uint32_t width)
{
    const uint64_t stride = static_cast<uint64_t>(width) * 3;
    if (stride == 0)
        return false;
    const uint64_t row = index / stride;
    const uint64_t column = index % stride;
    return row >= rect.row && row < static_cast<uint64_t>(rect.row) + rect.header.rect_height &&
           column >= rect.column &&
           column < rect.column + static_cast<uint64_t>(rect.header.rect_width) * 3;
}

FoundRectPtr parse_rect_at(uint32_t index, const uint8_t* rgb, uint32_t width, uint32_t height)
{
    if (height < scanned_min_height || width < scanned_min_width)
        return nullptr;
    const uint32_t total = picture_bytes(width, height);
    if (total < rect_header_size || index > total - rect_header_size)
        return nullptr;
    if (std::memcmp(rgb + index, rect_magic.data(), rect_magic_size) != 0)
        return nullptr;
    const RectHeader header = decode_rect_header(rgb + index);
    const uint32_t stride = width * 3;
    const uint32_t row = index / stride;
    const uint32_t column = index % stride;
    if (header.rect_height > height - row || header.rect_width > width - column / 3)
        return nullptr;
    const uint32_t n = stream_length(header);
    if (n == 0)
        return nullptr;
    try {
        FoundRectPtr rect(new FoundRect);
        rect->header = header;
        rect->names = rect_names(header);
        rect->row = row;
        rect->column = column;
        rect->bytes.resize(n);
        const uint32_t row_bytes = header.rect_width * 3;
        for (uint32_t r = 0; r < header.rect_height; ++r) {
            const uint8_t* from = rgb + static_cast<size_t>(row + r) * stride + column;
            std::memcpy(rect->bytes.data() + static_cast<size_t>(r) * row_bytes, from, row_bytes);
        }
        name_from_check_block(*rect);
        return rect;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool picture_is_scanned(uint32_t width, uint32_t height)
{
    return width >= scanned_min_width && height >= scanned_min_height &&
           picture_bytes(width, height) != 0;
}

uint32_t scan_rects(const uint8_t* rgb, uint32_t width, uint32_t height, FoundRectList& list)
{
    if (!picture_is_scanned(width, height))
        return list.size();
    const uint32_t total = picture_bytes(width, height);
    const Picture p{rgb, width, height, width * 3, total};
    ActiveRects active;
    for (uint32_t i = 0; i < list.size(); ++i)
        active.add(&list[i]);
    uint32_t pos = 0;
    while (pos < total && !list.full()) {
        active.drop_ended(pos / p.stride);
        if (!active.empty()) {
            pos = scan_row_segment(p, pos, list, active);
            continue;
        }
        // No rect area ahead on this row or below it: search the rest of the
        // picture in one run.
        const uint32_t hit = find_rect_magic(rgb, pos, total, total);
        if (hit == total)
            break;
        pos = take_candidate(p, hit, list, active);
    }
    return list.size();
}

#include "encoder/hide_driver.h"

#include "encoder/part_split.h"
#include "encoder/rect_layout.h"
#include "engine/key_stream.h"
#include "engine/log.h"
#include "shared/text_routines.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t max_part_count = 65536;  // the part number is 16-bit

std::string masked(const char* password) { return std::string(std::strlen(password), '*'); }

bool payload_in_bytes(const FoundRect& rect)
{
    return uint64_t{rect.header.data_offset} + rect.header.file_size <= rect.bytes.size();
}

// Later parts are analysed as continuations of the file (see PayloadStart);
// part 0 is analysed exactly as a whole file is.
std::unique_ptr<FoundRect> build_part_rect(const char* name, const uint8_t* bytes, uint32_t size,
                                           uint32_t max_width, uint32_t max_height, uint16_t flags,
                                           uint32_t part)
{
    return build_rect_at(name, bytes, size, max_width, max_height, flags,
                         part == 0 ? PayloadStart::file_start : PayloadStart::continuation);
}

std::string picture_name(const char* base, uint16_t part_flags, uint32_t part,
                         const PictureWriter& writer)
{
    std::string name = base;
    if (part_flags & PARTED_FILE) {
        char digits[12];
        name += int_to_text(static_cast<int32_t>(part), digits, 10);
    }
    return name + picture_extension(writer);
}

void log_part_end(const char* input_name, uint32_t run, uint32_t run_start, bool byte_is_zero,
                  uint64_t span, uint32_t threshold, uint64_t limit, uint32_t part)
{
    if (run > threshold && !byte_is_zero)
        log_message("%s: detected %u stub at 0x%X split file here... (part %u)\n", input_name, run,
                    run_start, part);
    else if (span > limit)
        log_message("%s: split file here to respect width and height contrainsts... (part %u)\n",
                    input_name, part);
    else if (part != 0)
        log_message("%s: final part (part %u)\n", input_name, part);
}

int hide_forced(const char* base, const char* input_name, const uint8_t* bytes, uint32_t size,
                uint32_t max_width, uint32_t max_height, const PictureWriter& writer)
{
    auto rect = build_rect(input_name, bytes, size, max_width, max_height, FORCE);
    if (!rect)
        return -3;
    write_back_header(*rect);
    const std::string name = std::string(base) + picture_extension(writer);
    log_message("Writing %s ...\n", name.c_str());
    return write_rect_picture(rect.get(), name.c_str(), writer);
}

void discard_pictures(const std::vector<std::string>& staged)
{
    for (const std::string& path : staged)
        discard_staged_picture(path.c_str());
}

// Moves every staged picture over its name, once all of them could be
// written and every name can take its picture; otherwise none: pictures of
// the same names from an earlier run stay as they were. The count committed.
int commit_pictures(const std::vector<std::string>& staged, bool all_staged)
{
    bool replaceable = all_staged;
    for (const std::string& path : staged)
        replaceable = replaceable && picture_name_replaceable(path.c_str());
    if (!replaceable) {
        discard_pictures(staged);
        return 0;
    }
    // Part 0 of an older set goes first and the new part 0 comes last: a run
    // stopped in between (killed, or a rename failing) leaves parts without
    // a part 0, which no extraction assembles, never old and new parts that
    // would make a wrong file.
    if (staged.size() > 1)
        std::remove(staged[0].c_str());
    std::vector<std::string> order(staged.begin() + (staged.size() > 1 ? 1 : 0), staged.end());
    if (staged.size() > 1)
        order.push_back(staged[0]);
    // A rename that fails stops the commit (its picture is removed), and so
    // are the pictures not yet renamed: the count tells the caller that the
    // set is not whole.
    size_t committed = 0;
    while (committed < order.size() && commit_staged_picture(order[committed].c_str()))
        ++committed;
    for (size_t i = committed + 1; i < order.size(); ++i)
        discard_staged_picture(order[i].c_str());
    return static_cast<int>(committed);
}

}  // namespace

void encipher_for_password(FoundRect& rect, const char* input_name, const char* password)
{
    if (!password)
        return;
    if (std::strcmp(password, home_key()) == 0) {
        encipher_with_home_key(rect);
        log_message("%s: home crypting ;)\n", input_name);
    } else {
        encipher_with_password(rect, password);
        log_message("%s: crypting with '%s' password\n", input_name, masked(password).c_str());
    }
}

void encipher_with_password(FoundRect& rect, const char* password)
{
    if ((rect.header.flags & (CRYPTED | HIDED)) || !password || !payload_in_bytes(rect))
        return;
    key_stream_seed(password);
    encipher_bytes(rect.bytes.data() + rect.header.data_offset, rect.header.file_size);
    rect.header.flags |= CRYPTED;
}

void encipher_with_home_key(FoundRect& rect)
{
    if ((rect.header.flags & (KR404_CRYPTED | HIDED)) || !payload_in_bytes(rect))
        return;
    key_stream_seed_home();
    encipher_bytes(rect.bytes.data() + rect.header.data_offset, rect.header.file_size);
    rect.header.flags |= KR404_CRYPTED;
}

int hide_file(const char* output_name, const char* input_name, const uint8_t* bytes, uint32_t size,
              uint32_t max_width, uint32_t max_height, uint16_t flags, uint32_t threshold,
              const char* password, const PictureWriter& writer)
{
    if (max_height <= 1 || max_width <= 26 || !bytes || !input_name ||
        threshold < hide_min_threshold || size == 0)
        return -3;
    flags &= FORCE;
    const char* base = output_name ? output_name : input_name;
    if (flags & FORCE)
        return hide_forced(base, input_name, bytes, size, max_width, max_height, writer);

    const bool ips = is_ips_patch(bytes, size);
    const uint64_t limit = uint64_t{3} * max_width * (max_height - 1);
    std::vector<std::string> staged;
    bool all_staged = true;
    uint16_t part_flags = 0;
    for (uint32_t pos = 0, part = 0; pos < size; ++part) {
        const PartEnd end = find_part_end(bytes, size, pos, ips, threshold, limit);
        const uint32_t i = end.index;
        if (part == max_part_count) {
            discard_pictures(staged);
            return -4;
        }
        log_part_end(input_name, end.run, end.run_start, bytes[i] == 0, i - pos, threshold, limit,
                     part);
        if (part == 0 && i != size - 1)
            part_flags = PARTED_FILE;
        auto rect = build_part_rect(input_name, bytes + pos, i + 1 - pos, max_width, max_height,
                                    part_flags, part);
        if (!rect) {
            discard_pictures(staged);
            return -4;
        }
        rect->header.params |= part;
        encipher_for_password(*rect, input_name, password);
        write_back_header(*rect);
        const std::string name = picture_name(base, part_flags, part, writer);
        log_message("Writing %s ...\n", name.c_str());
        if (stage_rect_picture(rect.get(), name.c_str(), writer) == 1)
            staged.push_back(name);
        else
            all_staged = false;
        pos = i + 1;
    }
    return commit_pictures(staged, all_staged);
}

#include "encoder/hide_driver.h"

#include "encoder/check_writing.h"
#include "encoder/part_split.h"
#include "encoder/stored_name.h"
#include "encoder/rect_layout.h"
#include "engine/check_block.h"
#include "engine/key_stream.h"
#include "engine/log.h"
#include "shared/text_routines.h"

#include <cstdio>
#include <cstring>
#include <future>
#include <system_error>
#include <string>

namespace {

constexpr uint32_t max_part_count = 65536;  // the part number is 16-bit
// Below this a thread costs about what the checksum does.
constexpr uint32_t background_check_size = 4u << 20;

std::string masked(const char* password) { return std::string(std::strlen(password), '*'); }

bool payload_in_bytes(const FoundRect& rect)
{
    return uint64_t{rect.header.data_offset} + rect.header.file_size <= rect.bytes.size();
}

// The names and the block room of one hide: with a check, the header's
// field and the block's name from the UTF-8 name; without, the name's first
// 42 bytes as given and no block.
struct HideNames {
    std::string field;
    uint32_t block_size = 0;  // 0: no check block
    std::string block_name;
};

HideNames hide_names(const char* input_name, HideCheck check)
{
    HideNames names;
    if (check == HideCheck::none) {
        names.field = input_name;
        return names;
    }
    const StoredName stored = stored_name_for(input_name);
    names.field = stored.field;
    names.block_name = stored.block_name;
    names.block_size = check_block_size(stored.block_name.size());
    return names;
}

// Later parts are analysed as continuations of the file (see PayloadStart);
// part 0 is analysed exactly as a whole file is.
std::unique_ptr<FoundRect> build_part_rect(const char* name, const HideNames& names,
                                           const uint8_t* bytes, uint32_t size, uint32_t max_width,
                                           uint32_t max_height, uint16_t flags, uint32_t part)
{
    return build_rect_with_block(
        name, names.field.c_str(), bytes, size, max_width, max_height, flags,
        part == 0 ? PayloadStart::file_start : PayloadStart::continuation, names.block_size);
}

// The block goes in after enciphering, since it checks the stored payload;
// the header goes back last, with the cipher flags and the part number.
bool seal_rect(FoundRect& rect, const HideNames& names, const FileCheck& file)
{
    if (names.block_size != 0 && !write_check_block(rect, file))
        return false;
    write_back_header(rect);
    return true;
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

CountedResult hide_forced(const char* base, const char* input_name, const HideNames& names,
                          const uint8_t* bytes, uint32_t size, uint32_t max_width,
                          uint32_t max_height, const PictureWriter& writer)
{
    auto rect =
        build_rect_with_block(input_name, names.field.c_str(), bytes, size, max_width, max_height,
                              FORCE, PayloadStart::file_start, names.block_size);
    if (!rect)
        return {EngineResult::not_qualified};
    const FileCheck file = names.block_size != 0
                               ? file_check_for(bytes, size, size, FORCE, 1, names.block_name)
                               : FileCheck{};
    if (!seal_rect(*rect, names, file))
        return {EngineResult::not_qualified};
    const std::string name = std::string(base) + picture_extension(writer);
    log_message("Writing %s ...\n", name.c_str());
    // A picture that cannot be written is no failure of the hiding: it
    // counts 0, as in a set.
    const bool written = write_rect_picture(rect.get(), name.c_str(), writer) == EngineResult::ok;
    return {EngineResult::ok, written ? 1u : 0u};
}

// The whole file's check, which every part's block carries: none without a
// block. A large file's is worked out on a thread of its own while the
// first part is built (one pass over the file that nothing else needs),
// where a thread can be had.
std::future<FileCheck> start_file_check(const HideNames& names, const uint8_t* bytes, uint32_t size,
                                        uint32_t first_part_size, uint16_t flags, size_t part_count)
{
    if (names.block_size == 0)
        return std::async(std::launch::deferred, [] { return FileCheck{}; });
    auto work = [=, name = names.block_name] {
        return file_check_for(bytes, size, first_part_size, flags,
                              static_cast<uint32_t>(part_count), name);
    };
    if (size >= background_check_size) {
        try {
            return std::async(std::launch::async, work);
        } catch (const std::system_error&) {
        }
    }
    return std::async(std::launch::deferred, work);
}

// Where every part of the file ends; empty when the file needs more parts
// than the part number can count.
std::vector<PartEnd> part_ends(const uint8_t* bytes, uint32_t size, bool ips, uint32_t threshold,
                               uint64_t limit)
{
    std::vector<PartEnd> ends;
    for (uint32_t pos = 0; pos < size;) {
        if (ends.size() == max_part_count)
            return {};
        ends.push_back(find_part_end(bytes, size, pos, ips, threshold, limit));
        pos = ends.back().index + 1;
    }
    return ends;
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

uint32_t check_block_size_for(const char* input_name, HideCheck check)
{
    return hide_names(input_name, check).block_size;
}

std::unique_ptr<FoundRect> build_cover_rect(const char* input_name, const uint8_t* bytes,
                                            uint32_t size, uint32_t max_size, const char* password,
                                            HideCheck check)
{
    if (!input_name || !bytes || size == 0)
        return nullptr;
    const HideNames names = hide_names(input_name, check);
    auto rect = build_rect_with_block(input_name, names.field.c_str(), bytes, size, max_size,
                                      max_size, 0, PayloadStart::file_start, names.block_size);
    if (!rect)
        return nullptr;
    encipher_for_password(*rect, input_name, password);
    const FileCheck file = names.block_size != 0
                               ? file_check_for(bytes, size, size, 0, 1, names.block_name)
                               : FileCheck{};
    if (!seal_rect(*rect, names, file))
        return nullptr;
    return rect;
}

CountedResult hide_file(const char* output_name, const char* input_name, const uint8_t* bytes,
                        uint32_t size, uint32_t max_width, uint32_t max_height, uint16_t flags,
                        uint32_t threshold, const char* password, const PictureWriter& writer,
                        HideCheck check)
{
    if (max_height <= 1 || max_width < min_rect_width || !bytes || !input_name ||
        threshold < hide_min_threshold || size == 0)
        return {EngineResult::not_qualified};
    flags &= FORCE;
    const char* base = output_name ? output_name : input_name;
    const HideNames names = hide_names(input_name, check);
    if (flags & FORCE)
        return hide_forced(base, input_name, names, bytes, size, max_width, max_height, writer);

    const bool ips = is_ips_patch(bytes, size);
    const uint64_t limit = part_room(max_width, max_height, names.block_size);
    const std::vector<PartEnd> ends = part_ends(bytes, size, ips, threshold, limit);
    if (ends.empty())
        return {EngineResult::does_not_fit};
    std::future<FileCheck> whole_file =
        start_file_check(names, bytes, size, ends[0].index + 1, flags, ends.size());
    FileCheck file;
    const uint16_t part_flags = ends.size() > 1 ? PARTED_FILE : 0;
    StagedPictureSet pictures(writer);
    uint32_t pos = 0;
    for (uint32_t part = 0; part < ends.size(); ++part) {
        const PartEnd& end = ends[part];
        const uint32_t i = end.index;
        log_part_end(input_name, end.run, end.run_start, bytes[i] == 0, i - pos, threshold, limit,
                     part);
        auto rect = build_part_rect(input_name, names, bytes + pos, i + 1 - pos, max_width,
                                    max_height, part_flags, part);
        if (!rect)
            return {EngineResult::does_not_fit};
        rect->header.params |= part;
        encipher_for_password(*rect, input_name, password);
        if (part == 0)
            file = whole_file.get();
        seal_rect(*rect, names, file);
        const std::string name = picture_name(base, part_flags, part, writer);
        log_message("Writing %s ...\n", name.c_str());
        pictures.stage(rect.get(), name);
        pos = i + 1;
    }
    return {EngineResult::ok, pictures.commit()};
}

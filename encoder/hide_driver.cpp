#include "encoder/hide_driver.h"

#include "encoder/check_writing.h"
#include "encoder/hide_input.h"
#include "encoder/part_split.h"
#include "encoder/stored_name.h"
#include "encoder/rect_layout.h"
#include "engine/check_block.h"
#include "engine/key_stream.h"
#include "engine/log.h"
#include "shared/text_routines.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr uint32_t max_part_count = 65536;  // the part number is 16-bit
// How much of a patch is read at a time while it is summed: a patch is
// never cut, so no part end bounds the stretch.
constexpr uint32_t read_stretch = 1u << 20;

void tell_parts(const PartsFound& parts_found, uint32_t pictures)
{
    if (parts_found.tell)
        parts_found.tell(parts_found.context, pictures);
}

std::string masked(const char* password) { return std::string(std::strlen(password), '*'); }

// The sum is taken in 64 bits: an offset of 80 with a size of 0xFFFFFFF0 would wrap to 64 in 32
// bits and pass the test.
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
    // The zero test tells a cut after a run from a run that merely reaches the room limit or the
    // file's end, where the last byte is itself zero.
    if (run > threshold && !byte_is_zero)
        log_message("%s: detected %u stub at 0x%X split file here... (part %u)\n", input_name, run,
                    run_start, part);
    else if (span > limit)
        log_message("%s: split file here to respect width and height contrainsts... (part %u)\n",
                    input_name, part);
    else if (part != 0)
        log_message("%s: final part (part %u)\n", input_name, part);
}

// Under FORCE the file is one rect: read whole, which build_rect takes only
// when it fits one picture (refused unread otherwise, as build_rect refuses
// it).
CountedResult hide_forced(const char* base, const char* input_name, const HideNames& names,
                          HideInput& input, uint32_t max_width, uint32_t max_height,
                          const PictureWriter& writer, const PartsFound& parts_found)
{
    const uint32_t size = input.size;
    if (uint64_t{size} > uint64_t{max_width} * 3 * max_height)
        return {EngineResult::not_qualified};
    const uint8_t* bytes = input.read(input.context, 0, size);
    if (!bytes)
        return {EngineResult::missing_input};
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
    tell_parts(parts_found, 1);
    const std::string name = std::string(base) + picture_extension(writer);
    announce_picture(name);
    // A picture that cannot be written is no failure of the hiding: it
    // counts 0, as in a set.
    const bool written = write_rect_picture(rect.get(), name.c_str(), writer) == EngineResult::ok;
    return {EngineResult::ok, written ? 1u : 0u};
}

// One part as the first reading of the file found it.
struct PlannedPart {
    PartEnd end;                // indexes in the file
    bool ends_on_zero = false;  // its last byte is 0 (the log tells why it ends)
};

// Where the parts of the file end, and its checksum, from one reading of it.
struct FilePlan {
    EngineResult result = EngineResult::ok;
    std::vector<PlannedPart> parts;
    uint64_t checksum = 0;
};

FilePlan failed_plan(EngineResult result)
{
    FilePlan plan;
    plan.result = result;
    return plan;
}

// Whether the file is an IPS patch, from its first bytes alone: the longest
// known header test looks at 130 bytes and asks for more, so 131 bytes answer
// as the whole file does.
std::optional<bool> input_is_patch(HideInput& input)
{
    const uint32_t head = std::min<uint32_t>(input.size, 131);
    const uint8_t* bytes = input.read(input.context, 0, head);
    if (!bytes)
        return std::nullopt;
    return is_ips_patch(bytes, head);
}

// A patch is never cut: one part, the whole file, summed a stretch at a
// time; the zero run before its last byte (for the log) sought from the end.
FilePlan plan_patch(HideInput& input)
{
    FilePlan plan;
    FileChecksum sum(0);  // "PATCH" begins no PE: nothing is stamped
    for (uint32_t pos = 0; pos < input.size;) {
        const uint32_t length = std::min(read_stretch, input.size - pos);
        const uint8_t* bytes = input.read(input.context, pos, length);
        if (!bytes)
            return failed_plan(EngineResult::missing_input);
        sum.add(bytes, length);
        pos += length;
    }
    PlannedPart part;
    part.end.index = input.size - 1;
    const uint8_t* last = input.read(input.context, part.end.index, 1);
    if (!last)
        return failed_plan(EngineResult::missing_input);
    part.ends_on_zero = *last == 0;
    uint32_t i = part.end.index;
    while (i > 0) {
        const uint32_t from = i > read_stretch ? i - read_stretch : 0;
        const uint8_t* bytes = input.read(input.context, from, i - from);
        if (!bytes)
            return failed_plan(EngineResult::missing_input);
        uint32_t k = i - from;
        while (k > 0 && bytes[k - 1] == 0)
            --k;
        i = from + k;
        if (k > 0)
            break;
    }
    part.end.run = part.end.index - i;
    part.end.run_start = i;
    plan.parts.push_back(part);
    plan.checksum = sum.value();
    return plan;
}

// Every part's end, each sought in the stretch the part can reach (limit + 2
// bytes from its start: find_part_end looks no further), and the file's
// checksum as the parts go by. does_not_fit when the file needs more parts
// than the part number can count.
FilePlan plan_parts(HideInput& input, uint32_t threshold, uint64_t limit)
{
    FilePlan plan;
    FileChecksum sum(0);
    const uint64_t reach = std::min<uint64_t>(limit, input.size) + 2;
    for (uint32_t pos = 0; pos < input.size;) {
        if (plan.parts.size() == max_part_count)
            return failed_plan(EngineResult::does_not_fit);
        const auto length = static_cast<uint32_t>(std::min<uint64_t>(input.size - pos, reach));
        const uint8_t* bytes = input.read(input.context, pos, length);
        if (!bytes)
            return failed_plan(EngineResult::missing_input);
        PlannedPart part;
        part.end = find_part_end(bytes, length, 0, false, threshold, limit);
        part.ends_on_zero = bytes[part.end.index] == 0;
        const uint32_t part_size = part.end.index + 1;
        if (pos == 0)
            sum.add_first_part(bytes, part_size);
        else
            sum.add(bytes, part_size);
        part.end.index += pos;
        part.end.run_start += pos;
        plan.parts.push_back(part);
        pos += part_size;
    }
    plan.checksum = sum.value();
    return plan;
}

// The settings of one hide, as hide_file takes them.
struct HideJob {
    const char* base;
    const char* input_name;
    const HideNames& names;
    uint32_t max_width;
    uint32_t max_height;
    uint32_t threshold;
    uint64_t limit;
    const char* password;
    const PictureWriter& writer;
};

// The second reading: each part read, built, enciphered, sealed and staged;
// the set is committed only when the file read the same both times (its
// checksum again), so a file changed meanwhile leaves no picture.
CountedResult build_parts(const HideJob& job, HideInput& input, const FilePlan& plan)
{
    FileCheck file;
    if (job.names.block_size != 0)
        file = FileCheck{plan.checksum, input.size, static_cast<uint32_t>(plan.parts.size()),
                         job.names.block_name};
    FileChecksum again(0);
    const uint16_t part_flags = plan.parts.size() > 1 ? PARTED_FILE : 0;
    StagedPictureSet pictures(job.writer);
    uint32_t pos = 0;
    for (uint32_t part = 0; part < plan.parts.size(); ++part) {
        const PartEnd& end = plan.parts[part].end;
        const uint32_t i = end.index;
        log_part_end(job.input_name, end.run, end.run_start, plan.parts[part].ends_on_zero, i - pos,
                     job.threshold, job.limit, part);
        const uint32_t length = i + 1 - pos;
        // Only a patch's one part can be this long; build_rect refuses it unread.
        if (uint64_t{length} > uint64_t{job.max_width} * 3 * job.max_height)
            return {EngineResult::does_not_fit};
        const uint8_t* bytes = input.read(input.context, pos, length);
        if (!bytes)
            return {EngineResult::missing_input};
        if (part == 0)
            again.add_first_part(bytes, length);
        else
            again.add(bytes, length);
        auto rect = build_part_rect(job.input_name, job.names, bytes, length, job.max_width,
                                    job.max_height, part_flags, part);
        if (!rect)
            return {EngineResult::does_not_fit};
        rect->header.params |= part;
        encipher_for_password(*rect, job.input_name, job.password);
        seal_rect(*rect, job.names, file);
        const std::string name = picture_name(job.base, part_flags, part, job.writer);
        announce_picture(name);
        pictures.stage(rect.get(), name);
        pos = i + 1;
    }
    if (again.value() != plan.checksum)
        return {EngineResult::missing_input};
    return {EngineResult::ok, pictures.commit()};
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
    // In a HIDED rect the payload is spread over the carrier's low bits, so the file_size bytes at
    // data_offset are no longer the payload.
    if ((rect.header.flags & (CRYPTED | HIDED)) || !password || !payload_in_bytes(rect))
        return;
    // Seeding hands nothing to encipher_bytes, so the key stream is shared state and must be
    // seeded anew right before each payload.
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

CountedResult hide_file(const char* output_name, const char* input_name, HideInput& input,
                        uint32_t max_width, uint32_t max_height, uint16_t flags, uint32_t threshold,
                        const char* password, const PictureWriter& writer, HideCheck check,
                        const PartsFound& parts_found)
{
    if (max_height <= 1 || max_width < min_rect_width || !input.read || !input_name ||
        threshold < hide_min_threshold || input.size == 0)
        return {EngineResult::not_qualified};
    flags &= FORCE;
    const char* base = output_name ? output_name : input_name;
    const HideNames names = hide_names(input_name, check);
    if (flags & FORCE)
        return hide_forced(base, input_name, names, input, max_width, max_height, writer,
                           parts_found);

    const std::optional<bool> ips = input_is_patch(input);
    if (!ips)
        return {EngineResult::missing_input};
    const uint64_t limit = part_room(max_width, max_height, names.block_size);
    const FilePlan plan = *ips ? plan_patch(input) : plan_parts(input, threshold, limit);
    if (plan.result != EngineResult::ok)
        return {plan.result};
    tell_parts(parts_found, static_cast<uint32_t>(plan.parts.size()));
    const HideJob job{base,      input_name, names,    max_width, max_height,
                      threshold, limit,      password, writer};
    return build_parts(job, input, plan);
}

CountedResult hide_file(const char* output_name, const char* input_name, const uint8_t* bytes,
                        uint32_t size, uint32_t max_width, uint32_t max_height, uint16_t flags,
                        uint32_t threshold, const char* password, const PictureWriter& writer,
                        HideCheck check)
{
    if (!bytes)
        return {EngineResult::not_qualified};
    HideInput input = memory_input(bytes, size);
    return hide_file(output_name, input_name, input, max_width, max_height, flags, threshold,
                     password, writer, check, PartsFound{});
}

#include "engine/ips_patch.h"

#include "engine/known_headers.h"
#include "engine/log.h"
#include "engine/payload_decoding.h"
#include "engine/shown_name.h"

#include <cerrno>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr uint32_t ips_end_marker = 0x454F46;  // "EOF"
constexpr uint32_t ips_record_head = 5;        // 3-byte offset, 2-byte size
constexpr uint32_t ips_run_record = 8;         // head, 2-byte run length, value

// When this holds, the payload starts directly with the first record: saving has to put the 5
// signature bytes back, and patching must not skip 5 bytes.
bool signature_taken_off(const RectHeader& h)
{
    return (h.flags & KNOW_HEADER) && params_high(h.params) == known_header_ips;
}

uint32_t read_u24be(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

uint32_t read_u16be(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }

// Writes `size` bytes (after `prefix` bytes of the signature) as the file
// `placed` claimed; ok, or its refusal (told).
EngineResult write_whole(PlacedFile& placed, const uint8_t* prefix, size_t prefix_size,
                         const uint8_t* data, size_t size)
{
    if (const EngineResult refused = placed.stage(prefix_size + size); refused != EngineResult::ok)
        return refused;
    placed.staged().write(prefix, prefix_size);
    placed.staged().write(data, size);
    return placed.commit();
}

EngineResult save_patch_file(const FoundRect& rect, const std::string& name,
                             const std::string& shown, const OutputFolder& folder)
{
    const std::string patch_name = "patch_" + name + ".ips";
    log_message("%s not found writing %s...\n", shown.c_str(), shown_name(patch_name).c_str());
    PlacedFile placed;
    if (const EngineResult refused = placed.claim(folder, patch_name); refused != EngineResult::ok)
        return refused;
    const bool signature = signature_taken_off(rect.header);
    return write_whole(placed, ips_header_template.data(),
                       signature ? ips_header_template.size() : 0,
                       rect.bytes.data() + rect.header.data_offset, rect.header.file_size);
}

// Grows the target to at least `size` bytes, new bytes 0; it never shrinks.
void grow_to(std::vector<uint8_t>& target, size_t size)
{
    // Zeros fill any gap: 10 bytes for offset 100 in a 50-byte target make it 110 bytes long, with
    // bytes 50 to 99 zero.
    if (target.size() < size)
        target.resize(size, 0);
}

// Applies the records of payload[pos, end) to `target` until the end marker,
// a faulty record, or 5 or fewer bytes left.
void apply_records(const uint8_t* payload, uint64_t pos, uint64_t end, std::vector<uint8_t>& target)
{
    // The first test keeps the unsigned subtraction from wrapping, since pos can start beyond end:
    // a 3-byte payload with 5 signature bytes to skip puts it 2 past. An end marker that is the
    // last 3 bytes of the payload stops the loop here, without being read as a record.
    while (pos < end && end - pos > ips_record_head) {
        const uint8_t* record = payload + pos;
        const uint32_t offset = read_u24be(record);
        const uint32_t size = read_u16be(record + 3);
        log_message("Offset : 0x%X, Size : %u\n", offset, size);
        if (offset == ips_end_marker)
            return;
        if (size > 0) {
            // A record of size 4 takes 9 bytes in all. Checking this before growing the target
            // keeps the copy from reading past the payload.
            if (end - pos < ips_record_head + size) {
                log_message("IPS corrupted\n");
                return;
            }
            grow_to(target, static_cast<size_t>(offset) + size);
            std::copy(record + ips_record_head, record + ips_record_head + size,
                      target.begin() + offset);
            pos += ips_record_head + size;
        } else {
            if (end - pos <= ips_run_record) {
                log_message("IPS corrupted\n");
                return;
            }
            // For example, 00 00 20 00 00 00 10 FF has offset 32, size 0, run length 16 and value
            // 0xFF, so bytes 32 to 47 become 0xFF.
            const uint32_t run = read_u16be(record + 5);
            const uint8_t value = record[7];
            grow_to(target, static_cast<size_t>(offset) + run);
            log_message("RLE compression : %u, Value : %u\n", run, value);
            std::fill(target.begin() + offset, target.begin() + offset + run, value);
            pos += ips_run_record;
        }
    }
}

EngineResult patch_target(const FoundRect& rect, PlacedFile& placed, const std::string& shown)
{
    std::vector<uint8_t> target;
    if (const EngineResult refused = placed.read_existing(target); refused != EngineResult::ok)
        return refused;
    log_message("%s found patching...\n", shown.c_str());
    const RectHeader& h = rect.header;
    const uint64_t end = static_cast<uint64_t>(h.data_offset) + h.file_size;
    const uint64_t pos = static_cast<uint64_t>(h.data_offset) +
                         (signature_taken_off(h) ? 0 : ips_header_template.size());
    try {
        apply_records(rect.bytes.data(), pos, end, target);
    } catch (const std::bad_alloc&) {
        return EngineResult::cannot_write;
    }
    return write_whole(placed, nullptr, 0, target.data(), target.size());
}

}  // namespace

EngineResult apply_named_ips_patch(FoundRect* rect, const std::string& name,
                                   const std::string& shown, const OutputFolder& folder)
{
    if (!rect || rect->bytes.empty() || !(rect->header.flags & PATCH) ||
        rect->header.file_size <= 2 || !payload_fits(*rect))
        return EngineResult::not_qualified;
    PlacedFile target;
    target.claim_replacing(folder, name);
    if (!target.existed())
        return save_patch_file(*rect, name, shown, folder);
    if (is_symbolic_link(target.path())) {
        tell_problem(folder, WriteProblem::link_target, target.path());
        return EngineResult::exists;
    }
    if (!folder.replace_existing) {
        tell_problem(folder, WriteProblem::patch_target, target.path());
        return EngineResult::exists;
    }
    return patch_target(*rect, target, shown);
}

EngineResult apply_ips_patch(FoundRect* rect, const char* name, const OutputFolder& folder)
{
    if (!name)
        return EngineResult::not_qualified;
    return apply_named_ips_patch(rect, name, shown_name(name), folder);
}

#include "encoder/payload_analysis.h"

#include "engine/known_headers.h"
#include "engine/log.h"
#include "engine/rect_header.h"

#include <algorithm>
#include <cstring>

namespace {

// The ten bytes stamped over bytes 2 to 11 of a PE's DOS header: "ZED KR404 ".
constexpr uint8_t pe_stamp[10] = {'Z', 'E', 'D', ' ', 'K', 'R', '4', '0', '4', ' '};
constexpr uint32_t pe_stamp_offset = 2;
constexpr uint32_t pe_offset_field = 60;  // 32-bit little-endian offset of "PE"

uint32_t read_u32le(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Length of template `id` without the log lines that known_header_length
// writes for id 1: matching is not taking off.
uint32_t template_length(uint16_t id)
{
    switch (id) {
    case known_header_kkrunchy: return kkrunchy_header_template.size();
    case known_header_mingw: return mingw_header_template.size();
    case known_header_mz: return mz_header_template.size();
    case known_header_ips: return ips_header_template.size();
    default: return 0;
    }
}

// True when the payload is longer than template `id` and begins with it:
// a known header is only taken off when at least one byte remains.
bool begins_with_template(uint16_t id, const uint8_t* bytes, uint32_t size)
{
    const uint32_t length = template_length(id);
    return length > 0 && size > length &&
           std::memcmp(bytes, known_header_bytes(id), length) == 0;
}

uint16_t mark_executable(std::vector<uint8_t>& copy, uint16_t flags, PayloadStart start)
{
    switch (executable_kind(copy.data(), static_cast<uint32_t>(copy.size()))) {
    case executable_elf:
        log_message("Linux Executable File (ELF) detected !\n");
        return flags | EXECUTABLE;
    case executable_dos:
        log_message("Dos executable detected !\n");
        return flags | EXECUTABLE;
    case executable_pe:
        log_message("Windows executable (PE) detected !\n");
        if (!(flags & FORCE) && start == PayloadStart::file_start)
            std::copy(pe_stamp, pe_stamp + sizeof pe_stamp, copy.begin() + pe_stamp_offset);
        return flags | EXECUTABLE;
    default:
        return flags;
    }
}

// Counts the zero bytes at the end, never byte 0, and drops them from `size`.
// An IPS patch keeps its zeros: a patch whose target is missing is saved
// without the stub, so zeros taken off (a truncation size after "EOF", a last
// record's data) would be lost.
uint32_t take_off_stub(const std::vector<uint8_t>& copy, uint32_t& size, bool patch)
{
    uint32_t end = size;
    while (!patch && end > 1 && copy[end - 1] == 0)
        --end;
    const uint32_t stub = size - end;
    log_message("Stub detected : %u original size : %u reduced to : %u \n", stub, size, end);
    size = end;
    return stub;
}

}  // namespace

int executable_kind(const uint8_t* bytes, uint32_t size)
{
    if (!bytes || size <= 15)
        return executable_none;
    if (bytes[0] == 0x7F)
        return (bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F') ? executable_elf
                                                                          : executable_none;
    if (bytes[0] != 'M' || bytes[1] != 'Z')
        return executable_none;
    if (size > 64) {
        const uint64_t pe = read_u32le(bytes + pe_offset_field);
        if (pe + 3 < size && bytes[pe] == 'P' && bytes[pe + 1] == 'E')
            return executable_pe;
    }
    return executable_dos;
}

int known_header_id(const uint8_t* bytes, uint32_t size)
{
    if (!bytes)
        return 0;
    if (begins_with_template(known_header_kkrunchy, bytes, size))
        return known_header_kkrunchy;
    if (begins_with_template(known_header_mingw, bytes, size))
        return known_header_mingw;
    if (begins_with_template(known_header_ips, bytes, size))
        return known_header_ips;
    if (begins_with_template(known_header_mz, bytes, size))
        return known_header_mz;
    return 0;
}

bool is_ips_patch(const uint8_t* bytes, uint32_t size)
{
    return bytes && known_header_id(bytes, size) == known_header_ips;
}

PreparedPayload analyse_payload_at(const uint8_t* bytes, uint32_t size, uint16_t flags,
                                   PayloadStart start)
{
    PreparedPayload out;
    out.bytes.assign(bytes, bytes + size);
    out.size = size;
    out.flags = mark_executable(out.bytes, flags, start);

    uint16_t id = static_cast<uint16_t>(known_header_id(out.bytes.data(), size));
    if (start == PayloadStart::file_start && is_ips_patch(out.bytes.data(), size)) {
        log_message("IPS Patch detected !\n");
        out.flags |= PATCH;
    }
    if (id != 0 && (flags & FORCE))
        id = 0;
    if (id != 0) {
        const uint32_t length = static_cast<uint32_t>(known_header_length(id));
        out.size -= length;
        out.bytes.erase(out.bytes.begin(), out.bytes.begin() + length);
        log_message("Save %u bytes by know header\n", length);
        out.flags |= KNOW_HEADER;
    }
    out.header_id = id;
    if (!(flags & FORCE))
        out.stub_size = take_off_stub(out.bytes, out.size, (out.flags & PATCH) != 0);
    return out;
}

PreparedPayload analyse_payload(const uint8_t* bytes, uint32_t size, uint16_t flags)
{
    return analyse_payload_at(bytes, size, flags, PayloadStart::file_start);
}

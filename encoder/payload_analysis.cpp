#include "encoder/payload_analysis.h"

#include "engine/known_headers.h"
#include "engine/log.h"
#include "engine/rect_header.h"
#include "shared/little_endian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t pe_offset_field = 60;  // 32-bit little-endian offset of "PE"

// True when the payload is longer than known header `id` and begins with it:
// a known header is only taken off when at least one byte remains. Looks the
// header up without known_header_length's log lines: matching is not taking off.
bool begins_with_template(uint16_t id, const uint8_t* bytes, uint32_t size)
{
    const KnownHeader* header = find_known_header(id);
    return header && size > header->length &&
           std::memcmp(bytes, header->bytes, header->length) == 0;
}

// Logs the executable kind and adds EXECUTABLE; tells whether a PE's DOS
// header is to be stamped (not under FORCE, not inside a file).
uint16_t mark_executable(const uint8_t* bytes, uint32_t size, uint16_t flags, PayloadStart start,
                         bool& stamped)
{
    stamped = false;
    switch (executable_kind(bytes, size)) {
    case executable_elf:
        log_message("Linux Executable File (ELF) detected !\n");
        return flags | EXECUTABLE;
    case executable_dos: log_message("Dos executable detected !\n"); return flags | EXECUTABLE;
    case executable_pe:
        log_message("Windows executable (PE) detected !\n");
        stamped = !(flags & FORCE) && start == PayloadStart::file_start;
        return flags | EXECUTABLE;
    default: return flags;
    }
}

// The first bytes as the known-header test sees them: stamped when asked.
// No template is longer than 130 bytes, so no test reads past them.
std::vector<uint8_t> head_bytes(const uint8_t* source, uint32_t size, bool stamped)
{
    std::vector<uint8_t> head(source, source + std::min<uint32_t>(size, 130));
    if (stamped)
        std::copy(pe_stamp, pe_stamp + sizeof pe_stamp, head.begin() + pe_stamp_offset);
    return head;
}

// Counts the zero bytes at the end of the stored bytes, never their first
// byte, and drops them from the layout's size. The stamp holds no zero byte,
// so the count never reaches into it. An IPS patch keeps its zeros: a patch
// whose target is missing is saved without the stub, so zeros taken off (a
// truncation size after "EOF", a last record's data) would be lost.
void take_off_stub(const uint8_t* source, PayloadLayout& layout)
{
    const bool patch = (layout.flags & PATCH) != 0;
    const uint32_t size = layout.size;
    uint32_t end = size;
    while (!patch && end > 1 && source[layout.offset + end - 1] == 0 &&
           !(layout.stamped && layout.offset + end - 1 < pe_stamp_offset + sizeof pe_stamp))
        --end;
    layout.stub_size = size - end;
    log_message("Stub detected : %u original size : %u reduced to : %u \n", layout.stub_size, size,
                end);
    layout.size = end;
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

bool stamps_pe_header(const uint8_t* bytes, uint32_t size, uint16_t flags)
{
    return !(flags & FORCE) && executable_kind(bytes, size) == executable_pe;
}

bool is_ips_patch(const uint8_t* bytes, uint32_t size)
{
    return bytes && known_header_id(bytes, size) == known_header_ips;
}

PayloadLayout analyse_payload_layout(const uint8_t* source, uint32_t size, uint16_t flags,
                                     PayloadStart start)
{
    PayloadLayout layout;
    layout.size = size;
    layout.flags = mark_executable(source, size, flags, start, layout.stamped);

    const std::vector<uint8_t> head = head_bytes(source, size, layout.stamped);
    uint16_t id = static_cast<uint16_t>(known_header_id(head.data(), size));
    if (start == PayloadStart::file_start && is_ips_patch(head.data(), size)) {
        log_message("IPS Patch detected !\n");
        layout.flags |= PATCH;
    }
    if (id != 0 && (flags & FORCE))
        id = 0;
    if (id != 0) {
        const uint32_t length = static_cast<uint32_t>(known_header_length(id));
        layout.offset = length;
        layout.size -= length;
        log_message("Save %u bytes by know header\n", length);
        layout.flags |= KNOW_HEADER;
    }
    layout.header_id = id;
    if (!(flags & FORCE))
        take_off_stub(source, layout);
    return layout;
}

void append_stored_payload(const uint8_t* source, const PayloadLayout& layout,
                           std::vector<uint8_t>& out)
{
    const size_t start = out.size();
    out.insert(out.end(), source + layout.offset, source + layout.offset + layout.size);
    if (!layout.stamped)
        return;
    for (uint32_t i = pe_stamp_offset; i < pe_stamp_offset + sizeof pe_stamp; ++i)
        if (i >= layout.offset && i < layout.offset + layout.size)
            out[start + i - layout.offset] = pe_stamp[i - pe_stamp_offset];
}

PreparedPayload analyse_payload_at(const uint8_t* bytes, uint32_t size, uint16_t flags,
                                   PayloadStart start)
{
    const PayloadLayout layout = analyse_payload_layout(bytes, size, flags, start);
    PreparedPayload out;
    out.bytes.reserve(layout.size);
    append_stored_payload(bytes, layout, out.bytes);
    out.size = layout.size;
    out.flags = layout.flags;
    out.header_id = layout.header_id;
    out.stub_size = layout.stub_size;
    return out;
}

PreparedPayload analyse_payload(const uint8_t* bytes, uint32_t size, uint16_t flags)
{
    return analyse_payload_at(bytes, size, flags, PayloadStart::file_start);
}

/*
 * Holds the byte templates of known file beginnings and the table that ties each id to its
 * template, length and log line. The length and byte lookups both go through find_known_header, so
 * the table alone decides which ids exist.
 */
#include "engine/known_headers.h"

#include "engine/log.h"
#include "engine/rect_header.h"

// A rect names its header by id alone, so changing a byte or the length of a template would change
// the files restored from rects already made.
const std::array<uint8_t, 14> kkrunchy_header_template = {'M', 'Z', 'Z', 'E', 'D', ' ', 'K',
                                                          'R', '4', '0', '4', ' ', 'P', 'E'};

const std::array<uint8_t, 130> mingw_header_template = {
    // 0: "MZ", then the stamp "ZED KR404 " over the last-page and page counts
    // and the relocation count, then the usual header fields.
    0x4D, 0x5A, 0x5A, 0x45, 0x44, 0x20, 0x4B, 0x52, 0x34, 0x30, 0x34, 0x20, 0xFF, 0xFF, 0x00, 0x00,
    0xB8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // 48: at 60, the 32-bit offset of the PE signature: 128.
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00,
    // 64: the DOS stub program and its message.
    0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21, 0x54, 0x68,
    0x69, 0x73, 0x20, 0x70, 0x72, 0x6F, 0x67, 0x72, 0x61, 0x6D, 0x20, 0x63, 0x61, 0x6E, 0x6E, 0x6F,
    0x74, 0x20, 0x62, 0x65, 0x20, 0x72, 0x75, 0x6E, 0x20, 0x69, 0x6E, 0x20, 0x44, 0x4F, 0x53, 0x20,
    0x6D, 0x6F, 0x64, 0x65, 0x2E, 0x0D, 0x0D, 0x0A, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // 128: "PE".
    0x50, 0x45};

const std::array<uint8_t, 2> mz_header_template = {'M', 'Z'};

const std::array<uint8_t, 5> ips_header_template = {'P', 'A', 'T', 'C', 'H'};

// Lengths come from the arrays themselves and so cannot drift from the templates. The first three
// templates all begin with "MZ"; a search for a match in table order meets the two longer ones
// before the 2-byte one.
const std::array<KnownHeader, 4> known_headers = {{
    {known_header_kkrunchy, kkrunchy_header_template.data(), kkrunchy_header_template.size(),
     " copy farbrausch header\n"},
    {known_header_mingw, mingw_header_template.data(), mingw_header_template.size(),
     " copy mingwin win32 header\n"},
    {known_header_mz, mz_header_template.data(), mz_header_template.size(),
     " copy mz header yeah ! save 2 bytes ;)\n"},
    {known_header_ips, ips_header_template.data(), ips_header_template.size(),
     " copy ips 'PATCH' header yeah ! save 5 bytes ;)\n"},
}};

const KnownHeader* find_known_header(uint16_t id)
{
    // Compares the stored id instead of using it as an index, so 0 or 9 simply finds no row. The
    // pointer refers to the static table and stays valid for the whole run.
    for (const KnownHeader& header : known_headers)
        if (header.id == id)
            return &header;
    return nullptr;
}

void log_known_header_notice(uint16_t id)
{
    if (id == known_header_kkrunchy) {
        log_message("You use :\n");
        log_message("kkrunchy best compressor ever ;) ZED KR404 Newbies on the scene !\n");
    }
}

int known_header_length(uint16_t id)
{
    const KnownHeader* header = find_known_header(id);
    // An unknown id leaves before the notice, so it logs nothing. Code that needs a length without
    // log lines can read it from the row find_known_header returns.
    if (!header)
        return 0;
    log_known_header_notice(id);
    return static_cast<int>(header->length);
}

const uint8_t* known_header_bytes(uint16_t id)
{
    const KnownHeader* header = find_known_header(id);
    // The bytes carry no terminator, so a reader has to take the length from the same id's row.
    return header ? header->bytes : nullptr;
}

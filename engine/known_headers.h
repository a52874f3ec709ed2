// The four known headers that the hiding engine takes off the front of a file
// and the writer puts back, by id (the high half of a rect's params with
// KNOW_HEADER). Each template is exactly its bytes: no terminator.
#pragma once

#include <array>
#include <cstdint>

// Id 1: an executable packed with kkrunchy, stamped "MZZED KR404 PE".
extern const std::array<uint8_t, 14> kkrunchy_header_template;
// Id 2: a MinGW DOS header and stub, stamped at bytes 2 to 11, "PE" at 128.
extern const std::array<uint8_t, 130> mingw_header_template;
// Id 3: "MZ".
extern const std::array<uint8_t, 2> mz_header_template;
// Id 4: "PATCH", the IPS signature.
extern const std::array<uint8_t, 5> ips_header_template;

// One known header: what analysis matches, the writer puts back and
// known_header_length measures.
struct KnownHeader {
    uint16_t id;           // 1 to 4 (rect_header.h's known_header_* names)
    const uint8_t* bytes;  // the template
    uint32_t length;       // its size in bytes
    const char* copy_log;  // the writer's log line, after the output file's name
};

// Ids 1 to 4, in id order.
extern const std::array<KnownHeader, 4> known_headers;

// The row of `id`, nullptr for any other id; logs nothing.
const KnownHeader* find_known_header(uint16_t id);

// The lines the log shows whenever header `id` is measured or put back: the
// two kkrunchy lines for id 1, none for any other id.
void log_known_header_notice(uint16_t id);

// 14, 130, 2 or 5 for ids 1 to 4, 0 for any other id. For id 1 it logs the
// two kkrunchy lines first, every time (log_known_header_notice).
int known_header_length(uint16_t id);

// The template of ids 1 to 4, nullptr for any other id; logs nothing. Its
// length is that of known_header_length.
const uint8_t* known_header_bytes(uint16_t id);

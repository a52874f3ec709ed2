// Analyses a payload (a whole file or one part of it) before it is laid out
// as a rect: recognises executables (stamping a PE's DOS header), a known
// header at the start (taken off), an IPS patch, and the trailing zero bytes
// (the stub, taken off). Works on its own copy; the caller's bytes stay as
// they are. Every finding is logged.
#pragma once

#include <cstdint>
#include <vector>

// Executable kinds of executable_kind.
constexpr int executable_none = 0;
constexpr int executable_elf = 1;
constexpr int executable_dos = 2;
constexpr int executable_pe = 3;

struct PreparedPayload {
    std::vector<uint8_t> bytes;  // the analysed copy; its first `size` bytes are stored
    uint32_t size = 0;           // after the known header and the stub were taken off
    uint16_t flags = 0;          // the caller's flags plus EXECUTABLE, PATCH, KNOW_HEADER
    uint16_t header_id = 0;      // known header taken off, 0 for none
    uint32_t stub_size = 0;      // zero bytes taken off the end
};

// Where a payload begins: at the start of a file, or inside one (a later
// part of a split file). A continuation is not the start of an executable
// or of a patch: it is neither stamped nor marked PATCH, since either would
// change what extraction writes back.
enum class PayloadStart { file_start, continuation };

// What the analysis found, described over the caller's bytes instead of a
// copy: the stored payload is source[offset ... offset + size - 1], where
// source bytes 2 to 11 read as the stamp "ZED KR404 " when `stamped`.
struct PayloadLayout {
    uint32_t offset = 0;  // the known header's length, 0 for none
    uint32_t size = 0;
    uint16_t flags = 0;
    uint16_t header_id = 0;
    uint32_t stub_size = 0;
    bool stamped = false;
};

int executable_kind(const uint8_t* bytes, uint32_t size);

// The ten bytes the analysis stamps over bytes 2 to 11 of a PE's DOS header
// ("ZED KR404 "), and whether it stamps the file that `bytes` begins (its
// first part of `size` bytes): a PE, not under FORCE. Extraction writes the
// stamped bytes back.
constexpr uint32_t pe_stamp_offset = 2;
constexpr uint8_t pe_stamp[10] = {'Z', 'E', 'D', ' ', 'K', 'R', '4', '0', '4', ' '};
bool stamps_pe_header(const uint8_t* bytes, uint32_t size, uint16_t flags);
int known_header_id(const uint8_t* bytes, uint32_t size);
bool is_ips_patch(const uint8_t* bytes, uint32_t size);

// The caller has refused an absent or empty payload.
PreparedPayload analyse_payload(const uint8_t* bytes, uint32_t size, uint16_t flags);
PreparedPayload analyse_payload_at(const uint8_t* bytes, uint32_t size, uint16_t flags,
                                   PayloadStart start);

// The same analysis (and log) without copying the payload; `source` must
// stay alive for append_stored_payload.
PayloadLayout analyse_payload_layout(const uint8_t* source, uint32_t size, uint16_t flags,
                                     PayloadStart start);
// Appends the layout's `size` stored bytes to `out`.
void append_stored_payload(const uint8_t* source, const PayloadLayout& layout,
                           std::vector<uint8_t>& out);

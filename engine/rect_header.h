// The 80-byte header that opens every rect's byte stream: layout, flag bits,
// known-header ids, flag normalisation. Every integer field is unsigned
// little-endian on disk; the header is decoded field by field from its bytes
// and encoded back the same way, so write-back reproduces the layout exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr uint32_t rect_header_size = 80;
constexpr uint32_t rect_magic_size = 9;
constexpr uint32_t rect_file_name_size = 42;
// The least width of a rect: 27 pixels are 81 bytes, so the header fits in
// its first row.
constexpr uint32_t min_rect_width = 27;

// FF 00 F8 'K' 'R' '4' '0' '4' 99: exactly the rect's first three pixels.
constexpr std::array<uint8_t, rect_magic_size> rect_magic = {0xFF, 0x00, 0xF8, 'K', 'R',
                                                             '4',  '0',  '4',  0x99};

// Flag bits, named as the extraction log prints them.
constexpr uint16_t KNOW_HEADER = 0x0001;
constexpr uint16_t PARTED_FILE = 0x0002;
constexpr uint16_t CRYPTED = 0x0004;
constexpr uint16_t KR404_CRYPTED = 0x0008;
constexpr uint16_t EXECUTABLE = 0x0010;
constexpr uint16_t FORCE = 0x0020;
constexpr uint16_t HIDED = 0x0040;
constexpr uint16_t PATCH = 0x0080;
constexpr uint16_t VERSION_1 = 0x1000;

// Known-header ids (high half of params with KNOW_HEADER).
constexpr uint16_t known_header_kkrunchy = 1;
constexpr uint16_t known_header_mingw = 2;
constexpr uint16_t known_header_mz = 3;
constexpr uint16_t known_header_ips = 4;

struct RectHeader {
    std::array<uint8_t, rect_magic_size> magic{};  // offset 0
    uint8_t reserved_9 = 0;                        // offset 9, no meaning
    uint16_t flags = 0;                            // offset 10
    uint32_t rect_width = 0;                       // offset 12, pixels
    uint32_t rect_height = 0;                      // offset 16, pixels
    std::array<uint8_t, rect_file_name_size>
        file_name{};                       // offset 20, zero-filled, no terminator at 42 bytes
    std::array<uint8_t, 2> reserved_62{};  // offset 62, no meaning
    uint32_t file_size = 0;                // offset 64, payload bytes as stored
    uint32_t stub_size = 0;                // offset 68, zero bytes taken off the end
    uint32_t data_offset = 0;              // offset 72, payload position in the stream
    uint32_t params = 0;  // offset 76, low: part number or bits; high: known-header id
};

// Decodes the 80 bytes at `bytes` (the caller guarantees 80 readable bytes).
RectHeader decode_rect_header(const uint8_t* bytes);
// Encodes `header` into the 80 bytes at `bytes`.
void encode_rect_header(const RectHeader& header, uint8_t* bytes);

// HIDED or PATCH drop PARTED_FILE; a parted file drops FORCE; VERSION_1 is set.
uint16_t normalise_rect_flags(uint16_t flags);

// The stored name as a text: at most 42 bytes, ended at its first zero byte.
std::string rect_file_name(const RectHeader& header);

inline uint16_t params_low(uint32_t params) { return static_cast<uint16_t>(params & 0xFFFF); }
inline uint16_t params_high(uint32_t params) { return static_cast<uint16_t>(params >> 16); }

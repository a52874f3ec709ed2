// DDS (DirectDraw Surface) header reading: the 128-byte header at the start of
// the file (little-endian 32-bit fields), checked against the file's length
// before anything else looks at the data. Only the layouts the library reads
// are accepted: DXT1 to DXT5 blocks, and uncompressed 16-, 24- and 32-bit
// pixels described by bit masks. The surface does not own the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soil_standin {

enum class DdsFormat { dxt1, dxt3, dxt5, masked_rgb };

// One component of an uncompressed pixel: (pixel & mask) >> shift, `bits` wide.
struct DdsChannel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

struct DdsSurface {
    uint32_t width = 0;
    uint32_t height = 0;
    DdsFormat format = DdsFormat::dxt1;
    bool premultiplied = false;          // DXT2 and DXT4: decoded as DXT3 and DXT5
    int bytes_per_pixel = 0;             // masked_rgb only: 2, 3 or 4
    DdsChannel red, green, blue, alpha;  // alpha.bits 0: no alpha channel
    uint32_t levels = 1;                 // mipmap levels stored per face, at least 1
    uint32_t faces = 1;                  // 6 for a cube map with square faces
    uint64_t face_size = 0;              // bytes of one face with all its levels
    const uint8_t* data = nullptr;       // first byte after the header
    uint64_t data_length = 0;            // bytes available from `data` on
};

constexpr size_t dds_header_size = 128;

// True when the bytes begin with the DDS magic and the 124-byte header size,
// the test by which the library tells a DDS file from other pictures.
bool looks_like_dds(const uint8_t* bytes, size_t length);

// Bytes of one mipmap level of the surface (level 0 is the full picture).
uint64_t dds_level_size(const DdsSurface& surface, uint32_t level);

// Reads and checks the header. On success fills `surface` and returns
// nullptr; otherwise returns the reason as a static text. Every size the
// header gives is checked: the first level of every face must lie inside the
// data, and the decoded picture (4 bytes per pixel, faces stacked) must stay
// below 2^31 bytes.
const char* read_dds_header(const uint8_t* bytes, size_t length, DdsSurface& surface);

}  // namespace soil_standin

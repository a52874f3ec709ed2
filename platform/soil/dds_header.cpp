/*
 * Checks a DDS header and turns it into a DdsSurface that tells the decoder where the pixels are
 * and how to read them. The raw fields are read first, then the fixed values are tested, then
 * either the block format or the bit masks are worked out, and the sizes come last because a
 * level's byte count depends on the format. Each step returns nullptr to go on or a static text
 * that ends the reading. The surface points into the caller's bytes, so these must outlive it.
 */
#include "platform/soil/dds_header.h"

#include "shared/little_endian.h"

namespace soil_standin {
namespace {

// dwFlags: the fields every readable header must fill in.
constexpr uint32_t ddsd_caps = 0x1;
constexpr uint32_t ddsd_height = 0x2;
constexpr uint32_t ddsd_width = 0x4;
constexpr uint32_t ddsd_pixelformat = 0x1000;
// Pixel format flags.
constexpr uint32_t ddpf_alphapixels = 0x1;
constexpr uint32_t ddpf_fourcc = 0x4;
constexpr uint32_t ddpf_rgb = 0x40;
// Capabilities.
constexpr uint32_t ddscaps_texture = 0x1000;
constexpr uint32_t ddscaps_mipmap = 0x400000;
constexpr uint32_t ddscaps2_cubemap = 0x200;

// Decoded pictures are handed out with int sizes and int byte counts.
constexpr uint64_t max_decoded_bytes = 0x7FFFFFFF;

// The first character goes into the lowest byte, so the result equals a little-endian read of the
// same four bytes in the file: "DXT1" is 0x31545844. Being constexpr, it can serve as a case
// label.
constexpr uint32_t fourcc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

// Fields of the header, by byte offset from the start of the file.
struct HeaderFields {
    uint32_t magic;         //   0: "DDS "
    uint32_t size;          //   4: 124, the header without the magic
    uint32_t flags;         //   8: DDSD_* bits
    uint32_t height;        //  12
    uint32_t width;         //  16
    uint32_t mip_count;     //  28: levels, meaningful with DDSCAPS_MIPMAP
    uint32_t pf_size;       //  76: 32, the pixel format record
    uint32_t pf_flags;      //  80: DDPF_* bits
    uint32_t pf_fourcc;     //  84: "DXT1" ... when DDPF_FOURCC
    uint32_t pf_bit_count;  //  88: bits per uncompressed pixel
    uint32_t pf_masks[4];   //  92, 96, 100, 104: red, green, blue, alpha
    uint32_t caps1;         // 108: DDSCAPS_* bits
    uint32_t caps2;         // 112: DDSCAPS2_* bits (cube map faces)
};

// Reads up to byte 115 with no length check, so the caller must have made sure of the full header
// first.
HeaderFields decode_fields(const uint8_t* bytes)
{
    HeaderFields f{};
    f.magic = read_u32le(bytes + 0);
    f.size = read_u32le(bytes + 4);
    f.flags = read_u32le(bytes + 8);
    f.height = read_u32le(bytes + 12);
    f.width = read_u32le(bytes + 16);
    f.mip_count = read_u32le(bytes + 28);
    f.pf_size = read_u32le(bytes + 76);
    f.pf_flags = read_u32le(bytes + 80);
    f.pf_fourcc = read_u32le(bytes + 84);
    f.pf_bit_count = read_u32le(bytes + 88);
    for (int i = 0; i < 4; ++i)
        f.pf_masks[i] = read_u32le(bytes + 92 + 4 * size_t(i));
    f.caps1 = read_u32le(bytes + 108);
    f.caps2 = read_u32le(bytes + 112);
    return f;
}

// A mask must be one run of set bits; returns false otherwise.
bool describe_mask(uint32_t mask, DdsChannel& channel)
{
    channel = DdsChannel{};
    // An absent channel is valid here and keeps bits at 0. It has to leave early, since the loop
    // below looks for a set bit and would find none.
    if (mask == 0)
        return true;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    uint32_t run = mask >> shift;
    // Adding 1 to an unbroken run clears all its bits, so the AND is 0. Mask 0x07E0 gives shift 5
    // and run 0x3F, and 0x3F & 0x40 is 0, hence 6 bits; a run of 101 binary gives 5 & 6 = 4 and is
    // refused.
    if ((run & (run + 1)) != 0)
        return false;
    int bits = 0;
    while (run != 0) {
        ++bits;
        run >>= 1;
    }
    channel = DdsChannel{mask, shift, bits};
    return true;
}

const char* read_compressed_format(const HeaderFields& f, DdsSurface& s)
{
    switch (f.pf_fourcc) {
    case fourcc('D', 'X', 'T', '1'): s.format = DdsFormat::dxt1; break;
    case fourcc('D', 'X', 'T', '2'):
        s.format = DdsFormat::dxt3;
        s.premultiplied = true;
        break;
    case fourcc('D', 'X', 'T', '3'): s.format = DdsFormat::dxt3; break;
    case fourcc('D', 'X', 'T', '4'):
        s.format = DdsFormat::dxt5;
        s.premultiplied = true;
        break;
    case fourcc('D', 'X', 'T', '5'): s.format = DdsFormat::dxt5; break;
    default: return "DDS compression is not DXT1 to DXT5";
    }
    return nullptr;
}

// Uncompressed pixels: the writers that leave the masks at zero mean the byte
// order B, G, R (, A), which is also what the original reader assumes.
const char* read_masked_format(const HeaderFields& f, DdsSurface& s)
{
    if (f.pf_bit_count != 16 && f.pf_bit_count != 24 && f.pf_bit_count != 32)
        return "DDS pixel size is not 16, 24 or 32 bits";
    s.format = DdsFormat::masked_rgb;
    s.bytes_per_pixel = int(f.pf_bit_count / 8);
    uint32_t masks[4] = {f.pf_masks[0], f.pf_masks[1], f.pf_masks[2], f.pf_masks[3]};
    // Without the flag the alpha mask is ignored, whatever the file holds there.
    if ((f.pf_flags & ddpf_alphapixels) == 0)
        masks[3] = 0;
    // 16-bit pixels get no default: with zero masks they fail the colour test further down. The
    // defaults fit the decoder's lowest-byte-first assembly, where blue is byte 0 and red is byte
    // 2.
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0 && f.pf_bit_count >= 24) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
        if ((f.pf_flags & ddpf_alphapixels) != 0 && f.pf_bit_count == 32)
            masks[3] = 0xFF000000;
    }
    // A mask may not reach past the pixel: with 16 bits the limit is 0xFFFF, and higher bits would
    // only ever select zeros.
    const uint64_t limit = f.pf_bit_count == 32 ? 0xFFFFFFFFull : (1ull << f.pf_bit_count) - 1;
    DdsChannel* channels[4] = {&s.red, &s.green, &s.blue, &s.alpha};
    for (int i = 0; i < 4; ++i) {
        if (masks[i] > limit || !describe_mask(masks[i], *channels[i]))
            return "DDS pixel masks are not usable";
    }
    // Only alpha may be missing, because the decoder divides by a value that is 0 for an empty
    // colour channel.
    if (s.red.bits == 0 || s.green.bits == 0 || s.blue.bits == 0)
        return "DDS pixel masks are not usable";
    return nullptr;
}

// Counts the levels down to 1x1 by halving the longer side: 256x64 gives 9 levels, 5x3 gives 3 (5,
// 2, 1).
uint32_t full_mip_chain(uint32_t width, uint32_t height)
{
    uint32_t largest = width > height ? width : height;
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

const char* check_sizes(const HeaderFields& f, DdsSurface& s)
{
    if (s.width == 0 || s.height == 0)
        return "DDS picture has no pixels";
    // The count is used only when the capability bit is set; otherwise, or with a count of 0 or 1,
    // levels stays 1. The upper limit also keeps the shifts in dds_level_size below 32.
    if ((f.caps1 & ddscaps_mipmap) != 0 && f.mip_count > 1) {
        if (f.mip_count > full_mip_chain(s.width, s.height))
            return "DDS mipmap count is larger than the picture allows";
        s.levels = f.mip_count;
    }
    // A cube map flag on a picture that is not square is ignored, and one face is read.
    if ((f.caps2 & ddscaps2_cubemap) != 0 && s.width == s.height)
        s.faces = 6;
    if (uint64_t(s.width) * s.height * 4 * s.faces > max_decoded_bytes)
        return "DDS picture is too large";
    s.face_size = 0;
    for (uint32_t level = 0; level < s.levels; ++level)
        s.face_size += dds_level_size(s, level);
    // The last face needs only its first level, as its smaller ones are not decoded. A 4x4 DXT1
    // cube map with 3 levels has 8 bytes per level and 24 per face, so 24 * 5 + 8 = 128 bytes are
    // needed.
    const uint64_t needed = s.face_size * (s.faces - 1) + dds_level_size(s, 0);
    if (needed > s.data_length)
        return "DDS file was too small for expected image data";
    return nullptr;
}

}  // namespace

bool looks_like_dds(const uint8_t* bytes, size_t length)
{
    return bytes != nullptr && length >= 8 && read_u32le(bytes) == fourcc('D', 'D', 'S', ' ') &&
           read_u32le(bytes + 4) == 124;
}

uint64_t dds_level_size(const DdsSurface& surface, uint32_t level)
{
    // Halving can take the shorter side to 0 while the longer still shrinks, so each side stops at
    // 1: level 3 of 16x4 is 2x1.
    uint64_t w = surface.width >> level;
    uint64_t h = surface.height >> level;
    if (w == 0)
        w = 1;
    if (h == 0)
        h = 1;
    if (surface.format == DdsFormat::masked_rgb)
        return w * h * uint64_t(surface.bytes_per_pixel);
    const uint64_t block_bytes = surface.format == DdsFormat::dxt1 ? 8 : 16;
    // Partial blocks are stored whole, so even a 1x1 level takes 8 or 16 bytes.
    return ((w + 3) / 4) * ((h + 3) / 4) * block_bytes;
}

const char* read_dds_header(const uint8_t* bytes, size_t length, DdsSurface& surface)
{
    // Clears what an earlier call left. After a failure the surface may be partly filled, so the
    // returned text must be tested before it is used.
    surface = DdsSurface{};
    if (bytes == nullptr || length < dds_header_size)
        return "DDS file was too small to contain the DDS header";
    const HeaderFields f = decode_fields(bytes);
    const uint32_t required = ddsd_caps | ddsd_height | ddsd_width | ddsd_pixelformat;
    if (f.magic != fourcc('D', 'D', 'S', ' ') || f.size != 124 ||
        (f.flags & required) != required || f.pf_size != 32 ||
        (f.pf_flags & (ddpf_fourcc | ddpf_rgb)) == 0 || (f.caps1 & ddscaps_texture) == 0)
        return "Failed to read a known DDS header";
    surface.width = f.width;
    surface.height = f.height;
    surface.data = bytes + dds_header_size;
    surface.data_length = length - dds_header_size;
    // When both format flags are set, the four-character code wins and the masks are not looked
    // at.
    const char* failure = (f.pf_flags & ddpf_fourcc) != 0 ? read_compressed_format(f, surface)
                                                          : read_masked_format(f, surface);
    if (failure == nullptr)
        failure = check_sizes(f, surface);
    return failure;
}

}  // namespace soil_standin

#include "cli/picture_files.h"

#include "cli/findable_pictures.h"
#include "cli/png_encoding.h"
#include "cli/status_text.h"
#include "cli/system_reason.h"
#include "cli/translation.h"
#include "engine/staged_file.h"
#include "platform/soil/SOIL.h"
#include "platform/soil/picture_decoder.h"
#include "shared/file_handle.h"
#include "shared/little_endian.h"
#include "shared/whole_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

namespace {

// The 24-bit BMP stbi_write_bmp writes: a 14-byte file header and a 40-byte
// info header, then the rows bottom first, blue-green-red, each padded with
// zeros to a multiple of 4 bytes. The caller keeps width x height x 3 within
// 1 GiB, so every size fits its 32-bit field.
std::array<uint8_t, 54> bmp_header(uint32_t width, uint32_t height, size_t stride)
{
    std::array<uint8_t, 54> h{};
    h[0] = 'B';
    h[1] = 'M';
    write_u32le(&h[2], uint32_t(54 + stride * height));  // file size; 6-9 reserved, 0
    write_u32le(&h[10], 54);                             // offset of the pixels
    write_u32le(&h[14], 40);                             // info header size
    write_u32le(&h[18], width);
    write_u32le(&h[22], height);  // positive: rows bottom first
    write_u16le(&h[26], 1);       // planes
    write_u16le(&h[28], 24);      // bits per pixel; 30-53 all 0
    return h;
}

// Blue-green-red from red-green-blue, `pixels` of them. Four pixels at a
// time as three little-endian words: in  r0 g0 b0 r1 | g1 b1 r2 g2 | b2 r3 g3 b3,
// out b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3.
void to_bgr(const uint8_t* rgb, uint8_t* bgr, size_t pixels)
{
    size_t i = 0;
    for (; i + 4 <= pixels; i += 4, rgb += 12, bgr += 12) {
        const uint32_t w0 = read_u32le(rgb), w1 = read_u32le(rgb + 4), w2 = read_u32le(rgb + 8);
        write_u32le(bgr,
                    (w0 >> 16 & 0xFF) | (w0 & 0xFF00) | (w0 & 0xFF) << 16 | (w1 >> 8 & 0xFF) << 24);
        write_u32le(bgr + 4, (w1 & 0xFF) | (w0 >> 24) << 8 | (w2 & 0xFF) << 16 | (w1 >> 24) << 24);
        write_u32le(bgr + 8, (w1 >> 16 & 0xFF) | (w2 >> 24) << 8 | (w2 >> 16 & 0xFF) << 16 |
                                 (w2 >> 8 & 0xFF) << 24);
    }
    for (; i < pixels; ++i, rgb += 3, bgr += 3) {
        const uint8_t r = rgb[0], g = rgb[1], b = rgb[2];
        bgr[0] = b;
        bgr[1] = g;
        bgr[2] = r;
    }
}

// Rows through one reused buffer of about 256 KiB, written a block at a
// time: a large picture costs no second copy of itself and few writes.
int write_bmp(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb)
{
    const size_t row = size_t{width} * 3;
    const size_t stride = (row + 3) & ~size_t{3};
    const std::array<uint8_t, 54> header = bmp_header(width, height, stride);
    const size_t rows_per_block = std::max<size_t>(1, (size_t{1} << 18) / stride);
    std::vector<uint8_t> block(stride * std::min<size_t>(rows_per_block, height), 0);
    bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    for (uint32_t y = height; written && y > 0;) {
        size_t filled = 0;
        for (; filled < rows_per_block && y > 0; ++filled) {
            --y;
            to_bgr(rgb + size_t{y} * row, block.data() + filled * stride, width);
        }
        written = std::fwrite(block.data(), 1, filled * stride, file) == filled * stride;
    }
    return written ? 0 : (errno != 0 ? errno : EIO);
}

// Encodes a picture into the engine's staged file and records it.
int write_logged(void* context, const PictureSink& sink, uint32_t width, uint32_t height,
                 const uint8_t* rgb)
{
    auto& log = *static_cast<PictureLog*>(context);
    WrittenPicture picture;
    picture.path = sink.path;
    picture.width = width;
    picture.height = height;
    picture.error = write_picture_to(sink.file, log.format, width, height, rgb);
    picture.written = picture.error == 0;
    log.pictures.push_back(picture);
    return picture.error;
}

}  // namespace

bool read_picture_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    uintmax_t size = 0;
    const fs::file_status status = fs::status(fs::u8path(path), ec);
    if (!ec && (fs::is_character_file(status) || fs::is_block_file(status))) {
        reason = tr("a device, not a picture file");
        return false;
    }
    if (!ec && fs::is_regular_file(status)) {
        size = fs::file_size(fs::u8path(path), ec);
        if (ec)
            size = 0;
        if (size > max_picture_file_bytes) {
            reason = filled(tr("%s bytes, more than the %s bytes of the largest picture the "
                               "tool reads"),
                            {std::to_string(size), std::to_string(max_picture_file_bytes)});
            return false;
        }
    }
    // One block of the file's size (and the reader's one chunk past it)
    // instead of a vector doubling up to it: a 52 MB picture would take a
    // 64 MiB block, beside the pixels, and leave the halves it grew through
    // in the heap.
    bytes.clear();
    if (size > 0)
        bytes.reserve(size_t(size) + whole_file_chunk);
    errno = 0;
    FileHandle file(std::fopen(path.c_str(), "rb"));
    const FileRead read =
        file ? read_file_at_most(file.get(), max_picture_file_bytes, bytes) : FileRead::failed;
    if (read == FileRead::complete)
        return true;
    if (read == FileRead::too_large)
        reason = filled(tr("more than the %s bytes of the largest picture the tool reads"),
                        {std::to_string(max_picture_file_bytes)});
    else
        reason = system_reason(errno ? errno : EIO);
    return false;
}

namespace {

std::string pixels_text(const soil_standin::ClaimedSize& size)
{
    return filled(tr("%s x %s pixels"), {std::to_string(size.width), std::to_string(size.height)});
}

// The refusal of a header's claim, before any decoding: more pixels than
// the file's bytes can hold, or than the tool decodes.
std::string refused_claim_text(const soil_standin::DecodedPicture& picture, size_t file_bytes)
{
    if (picture.failure == soil_standin::DecodeFailure::more_than_its_bytes)
        return filled(tr("the picture claims %s, more than its %s bytes can hold"),
                      {pixels_text(picture.claimed), std::to_string(file_bytes)});
    return filled(tr("the picture claims %s, more than the %s pixels the tool decodes"),
                  {pixels_text(picture.claimed), std::to_string(max_decoded_pixels)});
}

// What the user is told when a picture cannot be decoded: one sentence of
// ours, not the decoder's own word for it (its `failure`, "outofdata" and
// the like, is English jargon).
std::string decoding_failure_text(soil_standin::DecodeFailure failure, const char* reason)
{
    if (failure == soil_standin::DecodeFailure::out_of_memory)
        return tr("not enough memory to decode this picture");
    if (!reason || std::strcmp(reason, "unknown image type") == 0)
        return tr("This file is not a supported picture file");
    return tr("This picture file is damaged or cut short");
}

}  // namespace

bool load_rgb_picture(const std::string& path, Colours colours, RgbImage& image,
                      std::string& reason)
{
    std::vector<uint8_t> bytes;
    return read_picture_bytes(path, bytes, reason) &&
           decode_rgb_picture(std::move(bytes), colours, image, reason);
}

bool decode_rgb_picture(std::vector<uint8_t>&& bytes, Colours colours, RgbImage& image,
                        std::string& reason)
{
    const size_t file_bytes = bytes.size();
    soil_standin::DecodedPicture picture =
        soil_standin::decode_given_up_picture(std::move(bytes), SOIL_LOAD_RGB, max_decoded_pixels);
    switch (picture.failure) {
    case soil_standin::DecodeFailure::none: break;
    case soil_standin::DecodeFailure::more_than_its_bytes:
    case soil_standin::DecodeFailure::more_than_the_cap:
        reason = refused_claim_text(picture, file_bytes);
        return false;
    case soil_standin::DecodeFailure::not_a_picture:
    case soil_standin::DecodeFailure::out_of_memory:
        reason = decoding_failure_text(picture.failure, picture.reason);
        return false;
    }
    if (picture.width <= 0 || picture.height <= 0) {
        reason = decoding_failure_text(soil_standin::DecodeFailure::not_a_picture, nullptr);
        return false;
    }
    if (picture.channels <= 2 && colours == Colours::required) {
        reason = tr("Failed: this file has no colours");
        return false;
    }
    image.width = static_cast<uint32_t>(picture.width);
    image.height = static_cast<uint32_t>(picture.height);
    image.channels = picture.channels;
    image.rgb = std::move(picture.pixels);
    return true;
}

RgbImage join_pictures(const std::vector<RgbImage>& pictures)
{
    RgbImage canvas;
    canvas.channels = 3;
    for (const RgbImage& p : pictures) {
        canvas.width += p.width;
        canvas.height = std::max(canvas.height, p.height);
    }
    canvas.width = std::max(canvas.width, findable_min_width);
    canvas.height = std::max(canvas.height, findable_min_height);
    const size_t stride = size_t{canvas.width} * 3;
    canvas.rgb.reset(static_cast<uint8_t*>(std::malloc(canvas.size())));
    if (!canvas.rgb)
        throw std::bad_alloc();
    std::fill_n(canvas.rgb.get(), canvas.size(), 0xFF);
    size_t left = 0;
    for (const RgbImage& p : pictures) {
        const size_t row_bytes = size_t{p.width} * 3;
        for (uint32_t y = 0; y < p.height; ++y)
            std::copy_n(p.rgb.get() + y * row_bytes, row_bytes,
                        canvas.rgb.get() + y * stride + left);
        left += row_bytes;
    }
    return canvas;
}

const char* format_extension(PictureFormat format)
{
    return format == PictureFormat::bmp ? ".bmp" : ".png";
}

int write_picture_to(std::FILE* file, PictureFormat format, uint32_t width, uint32_t height,
                     const uint8_t* rgb)
{
    try {
        return format == PictureFormat::bmp ? write_bmp(file, width, height, rgb)
                                            : write_png(file, width, height, rgb);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

int write_picture_file(const char* path, PictureFormat format, uint32_t width, uint32_t height,
                       const uint8_t* rgb)
{
    errno = 0;
    FileHandle file = create_new_file(path);
    if (!file)
        return errno != 0 ? errno : EIO;
    int error = write_picture_to(file.get(), format, width, height, rgb);
    errno = 0;
    if (std::fclose(file.release()) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error != 0)
        std::remove(path);
    return error;
}

PictureWriter picture_file_writer(PictureLog& log)
{
    return {&write_logged, &log, format_extension(log.format)};
}

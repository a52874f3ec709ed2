// Pictures on disk for the tool: decoded forced to RGB by the program's own
// hardened decoders (platform/soil), as the desktop program's file source
// decodes them, and written as PNG or BMP through the hiding engine's
// PictureWriter.
#pragma once

#include "encoder/picture_writer.h"
#include "shared/heap_buffer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

struct RgbImage {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;  // the file's own channel count (1 to 4)
    // width * height * 3 bytes, rows top first: the decoder's own buffer,
    // scanned where it lies.
    PixelBuffer rgb;

    size_t size() const { return size_t{width} * height * 3; }
};

enum class Colours { required, any };

// The most pixels the tool decodes: 16384 x 16384, 768 MiB of RGB.
constexpr uint64_t max_decoded_pixels = uint64_t{1} << 28;

// Reads and decodes `path`. On failure gives false and one line in
// `reason`, UTF-8, without the path: the system's reason when the file
// cannot be read ("No such file or directory"), the size a lying or too
// large header claims, or the program's own status text. With
// Colours::required a grey picture is refused, as the program refuses it for
// extraction.
bool load_rgb_picture(const std::string& path, Colours colours, RgbImage& image,
                      std::string& reason);
// The largest picture file the tool reads: a BMP of max_decoded_pixels
// 32-bit pixels, or about as much PNG, fits in it.
constexpr uint64_t max_picture_file_bytes = uint64_t{1} << 30;

// The whole file; false with the system's reason (a folder reads as "Is a
// directory"). A file larger than max_picture_file_bytes is refused with
// its size before it is read; a device is refused unread, and what a pipe
// brings is read up to that size.
bool read_picture_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// The same for a picture file already in memory (read from standard input),
// which the decoder takes: its bytes may be overwritten while it is decoded,
// and are freed as soon as the pixels no longer need them.
bool decode_rgb_picture(std::vector<uint8_t>&& bytes, Colours colours, RgbImage& image,
                        std::string& reason);

// Lays the pictures side by side, tops aligned, on white, as a screen capture
// that shows them all would. The result is at least 31 x 3 pixels, the
// smallest picture the scanner examines, so that a lone small picture is found.
RgbImage join_pictures(const std::vector<RgbImage>& pictures);

// One picture the writer was asked for.
struct WrittenPicture {
    std::string path;  // the final path, without the temporary suffix
    uint32_t width = 0;
    uint32_t height = 0;
    bool written = false;
    int error = 0;  // errno when it was not written
};

// The formats hide writes: PNG (the default), or the 24-bit BMP the
// program's stbi_write_bmp writes, byte for byte.
enum class PictureFormat { png, bmp };

// Collects what the tool's writer encoded, so that the tool can report
// failed pictures. Whether a taken name is replaced is the engine's
// decision (PictureWriter::folder).
struct PictureLog {
    PictureFormat format = PictureFormat::png;
    std::vector<WrittenPicture> pictures;
};

// The name ending of a format: ".png" or ".bmp".
const char* format_extension(PictureFormat format);

// Writes width x height RGB pixels (rows top first) as a new file at `path`
// in `format`, every write and the close checked: 0, or errno. A file or
// link of that name is never written through: the name must be free.
int write_picture_file(const char* path, PictureFormat format, uint32_t width, uint32_t height,
                       const uint8_t* rgb);
// The same into an open stream (the engine's staged picture), not closed:
// 0, or errno.
int write_picture_to(std::FILE* file, PictureFormat format, uint32_t width, uint32_t height,
                     const uint8_t* rgb);

// A PictureWriter in `log.format` that records each picture in `log`.
PictureWriter picture_file_writer(PictureLog& log);

// Pictures on disk for the Linux tool: decoded with SOIL forced to RGB, as
// the desktop program's file source decodes them, and written as 24-bit BMP
// with SOIL's stbi_write_bmp through the hiding engine's PictureWriter.
#pragma once

#include "encoder/picture_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;          // the file's own channel count (1 to 4)
    std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top first
};

enum class Colours { required, any };

// Decodes `path`. On failure gives false and the status text the program
// would show (Windows-1252) in `status`. With Colours::required a grey
// picture is refused, as the program refuses it for extraction.
bool load_rgb_picture(const std::string& path, Colours colours, RgbImage& image,
                      std::string& status);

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
    int error = 0;     // errno when it was not written
};

// Collects what the tool's writer did, so that the tool can report failed
// pictures and remove a partial set.
struct PictureLog {
    std::vector<WrittenPicture> pictures;
};

// A PictureWriter over stbi_write_bmp that records each picture in `log`.
PictureWriter soil_bmp_writer(PictureLog& log);

// The pictures a command reads, given as paths ("-": standard input): read
// whole into memory, then decoded to RGB. What the file's first bytes say
// (a JPEG) is kept for the hints the tool gives when nothing is found.
#pragma once

#include "cli/picture_files.h"

#include <cstdint>
#include <string>
#include <vector>

// "-" names standard input.
bool is_standard_input(const std::string& path);

// The name a picture is shown under: its path's name part, or "-".
std::string picture_name(const std::string& path);

struct PictureInput {
    RgbImage image;
    bool jpeg = false;  // the file starts as a JPEG file does (FF D8 FF)
    std::string error;  // UTF-8, one line without "gravulon: ", when it cannot be had
};

// A picture as given on the command line, and the path to open it by.
struct PicturePath {
    std::string given;
    std::string open;
};

// Reads and decodes the picture. On failure `error` (which names the picture
// as given) is set and the image is empty.
PictureInput read_picture(const PicturePath& path);

// load_rgb_picture for a picture given on the command line: "-" is
// standard input.
bool load_picture_argument(const std::string& path, Colours colours, RgbImage& image,
                           std::string& reason);

// Reads all of standard input (in binary mode) into `bytes`; false when a
// read fails, or (errno EFBIG) more than max_picture_file_bytes arrive.
bool read_standard_input(std::vector<uint8_t>& bytes);

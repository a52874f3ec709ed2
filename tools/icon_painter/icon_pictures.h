// The program's eight icons: each picture drawn at its one size and stored as
// an .ico file holding a single PNG-compressed 32-bit image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IconPicture {
    int id;                 // resource id in shared/resource_ids.h
    const char* file_name;  // under app/resources/icons/
    int width;
    int height;
};

// The eight icons in id order.
const std::vector<IconPicture>& icon_pictures();

// RGBA pixels (rows top first) of one icon.
std::vector<uint8_t> paint_icon(const IconPicture& icon);

// The complete .ico file of one icon.
std::vector<uint8_t> icon_file_bytes(const IconPicture& icon);

// Writes a rect out as a picture file through an image writer supplied by the
// caller, so that the hiding engine depends on no image library: the Linux
// tool passes its own PNG and BMP writers, tests may pass their own.
// The picture appears whole or not at all: it is written under a temporary
// name next to the final one and renamed when complete.
#pragma once

#include "engine/found_rect.h"
#include "engine/staged_file.h"

#include <cstdint>

struct PictureWriter {
    // Writes width x height RGB pixels (3 bytes each, first row on top, rows
    // back to back) to a new file at `path`. Returns 1 when the file was
    // written, 0 when not. `context` is the pointer given below.
    int (*write)(void* context, const char* path, uint32_t width, uint32_t height,
                 const uint8_t* rgb);
    void* context;
    // What the pictures' names end with; nullptr for ".png", the name the
    // program's pictures have whatever their format.
    const char* extension = nullptr;
};

// The writer's extension: ".png" unless it names another.
inline const char* picture_extension(const PictureWriter& writer)
{
    return writer.extension ? writer.extension : ".png";
}

// Appended to the final path while a picture is being written.
constexpr const char* picture_temporary_suffix = staged_file_suffix;

// 1 when the picture was written, 0 when the file could not be created
// (nothing is left behind then), -1 when the path, the rect, its byte buffer
// or the writer is absent, or the buffer does not hold the rect's pixels.
int write_rect_picture(const FoundRect* rect, const char* path, const PictureWriter& writer);

// The two halves of write_rect_picture, for a set of pictures that must
// appear together: stage_rect_picture writes the picture under its temporary
// name only (the same results; on 0 nothing is left), commit_staged_picture
// moves it over `path` (false, with the temporary name removed, when that
// fails), discard_staged_picture removes it. A file already at `path` is
// untouched until its picture is committed.
int stage_rect_picture(const FoundRect* rect, const char* path, const PictureWriter& writer);
bool commit_staged_picture(const char* path);
void discard_staged_picture(const char* path);
// Whether a staged picture could be committed over `path`: nothing is there,
// or a file or a link is (a folder of that name cannot be replaced).
bool picture_name_replaceable(const char* path);

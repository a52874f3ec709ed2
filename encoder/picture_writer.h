// Writes a rect out as a picture file through an image encoder supplied by
// the caller, so that the hiding engine depends on no image library: the
// Linux tool passes its own PNG and BMP encoders, tests may pass their own.
// The engine places every picture in its folder (engine/output_folder.h): it
// decides whether the name may be taken, stages the file the encoder writes
// into, and gives the picture its name only when complete.
#pragma once

#include "engine/engine_result.h"
#include "engine/found_rect.h"
#include "engine/output_folder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Where an encoder writes one picture: the staged file the engine owns (not
// to be closed), and the picture's final path, for the encoder's own records.
struct PictureSink {
    std::FILE* file;
    const char* path;
};

struct PictureWriter {
    // Encodes width x height RGB pixels (3 bytes each, first row on top, rows
    // back to back) as a whole picture file into `sink`. 0, or the errno of
    // the failed write. `context` is the pointer given below.
    int (*write)(void* context, const PictureSink& sink, uint32_t width, uint32_t height,
                 const uint8_t* rgb);
    void* context;
    // What the pictures' names end with; nullptr for ".png", the name the
    // program's pictures have whatever their format.
    const char* extension = nullptr;
    // Whether a picture replaces an entry of its name, and whom to tell what
    // was refused (not owned); nullptr: the current folder, replacing,
    // telling nothing. Picture names are paths of their own (they may carry
    // a folder): the folder's path is not put before them.
    const OutputFolder* folder = nullptr;
};

// The writer's extension: ".png" unless it names another.
inline const char* picture_extension(const PictureWriter& writer)
{
    return writer.extension ? writer.extension : ".png";
}

// The hiding log's line for a picture about to be written: "Writing PATH ...".
void announce_picture(const std::string& path);

// ok when the picture was written; exists, no_room or cannot_write when it
// was not (told to the writer's folder; nothing is left behind);
// missing_input when the path, the rect, its byte buffer or the writer is
// absent, or the buffer does not hold the rect's pixels.
EngineResult write_rect_picture(const FoundRect* rect, const char* path,
                                const PictureWriter& writer);

// A set of pictures that appear together or not at all: each is staged as it
// is written, and commit gives them their names only when every one was
// staged and every name can take its picture. Pictures of those names from
// before stay as they were until then; a set not committed leaves nothing.
class StagedPictureSet {
public:
    explicit StagedPictureSet(const PictureWriter& writer) : writer_(writer) {}
    // Writes one picture of the set under its temporary name; the result of
    // write_rect_picture, nothing committed yet.
    EngineResult stage(const FoundRect* rect, const std::string& path);
    // The count of pictures given their names: all of them, or fewer when
    // the set was not whole (none then) or a rename failed midway.
    uint32_t commit();
    const std::vector<std::string>& paths() const { return paths_; }

private:
    const PictureWriter& writer_;
    OutputFolder folder_;  // the writer's, or the current folder
    std::vector<std::unique_ptr<PlacedFile>> placed_;
    std::vector<std::string> paths_;
    bool whole_ = true;
};

// The first half of an extraction, for one picture or for pictures joined into
// one: read, decode and scan, with the scan's log kept aside. This part runs
// on any thread: it touches neither the key stream nor the process's log
// sink, and writes nothing. What it finds (the rects, the log, the clues for
// the hints) is small; the pixels are let go before it returns.
#pragma once

#include "cli/picture_input.h"
#include "engine/resampling_clues.h"
#include "engine/enlarged_rects.h"
#include "engine/rect_scanner.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Where a rect lies in the picture as given, in pixels.
struct PixelPosition {
    uint32_t x = 0;
    uint32_t y = 0;
};

struct ScannedPicture {
    std::string source;  // the name it is reported under ("a.png", "a.png+b.png")
    std::string given;   // as the command line names it ("in/a.png", "in/a.png+b.png")
    std::string error;   // UTF-8, set when a picture could not be read or decoded
    uint32_t width = 0;  // as decoded (joined pictures: the canvas)
    uint32_t height = 0;
    bool jpeg = false;     // one of its files is a JPEG
    std::string scan_log;  // what scan_rects logged, to print before the extraction
    FoundRectList rects;
    // For each rect found enlarged pixel for pixel, where and at what scale
    // (empty when the rects were found as they are).
    std::vector<EnlargedPlace> enlarged;
    std::optional<ZoomClue> zoom;  // when nothing was found in no JPEG: signs of resampling
};

// Reads `paths` and scans the result: one picture, or with `join` all of
// them laid side by side as join_pictures does, decoded on up to `threads`
// threads. `source` is the name the picture is reported under.
std::unique_ptr<ScannedPicture> scan_picture(const std::vector<PicturePath>& paths,
                                             const std::string& source, bool join,
                                             unsigned threads);

// Rect `i`'s top left pixel in the picture as given, enlarged or not.
PixelPosition rect_position(const ScannedPicture& picture, uint32_t i);

// Scans a decoded picture: the rects, or when there are none the clues.
void scan_decoded(const RgbImage& picture, ScannedPicture& scanned);

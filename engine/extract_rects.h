// The extraction engine's entry point: finds every rect of an RGB picture
// (width x height pixels, 3 bytes each, red, green, blue, rows top to
// bottom), then undoes each rect's layers and writes its file into the
// output folder, logging every step.
#pragma once

#include "engine/extraction_report.h"
#include "engine/output_folder.h"
#include "engine/rect_scanner.h"

#include <cstdint>
#include <memory>

// Returns the number of files extracted. `rgb` is only read, neither kept nor
// freed; a picture of more than 4 GiB - 1 bytes holds no rect for the engine
// (its byte indexes are 32-bit). `password` is a zero-terminated text, or nullptr (an empty text
// counts as none) when the user gave none. `folder` says where the files go
// and whether files already there are replaced (current_folder() for the
// desktop program's current folder).
int extract_rects(const uint8_t* rgb, uint32_t width, uint32_t height, const char* password,
                  const OutputFolder& folder);

// The same, giving what the extraction did: the desktop program and the page
// show it.
ExtractionReport extract_rects_report(const uint8_t* rgb, uint32_t width, uint32_t height,
                                      const char* password, const OutputFolder& folder);

// The second pass alone, for a caller that ran scan_rects itself (the Linux
// tool scans its pictures on several threads, then extracts them in order):
// decodes and writes the rects of `rects`, in list order, and says what it
// did. The rects are changed in place; they stay the caller's. What the
// folder refuses is told to folder.tell as well as reported.
ExtractionReport extract_found_rects(FoundRectList& rects, const char* password,
                                     const OutputFolder& folder);

// The pictures extracted together (one command of the tool, one choice or
// drop in the page, one multi-selection in the desktop program): each
// picture's rects are taken in turn (at most found_rect_capacity per
// picture, never per set). A file of one rect is written as its picture
// comes; the parts of a split file are gathered across the pictures, each
// written into the file's staged output as soon as the part before it is
// there (a part that comes early is held until then), and the file takes
// its name when the set ends with every part there: parts 0 to the highest
// found, or as many as its check block counts. A file with a part missing
// is never written under its name. Parts whose check blocks give different
// whole-file checksums are versions of their own, never mixed.
class ExtractionSet {
public:
    // `password` (nullptr or empty: none) and `folder` must outlive the set.
    ExtractionSet(const char* password, const OutputFolder& folder);
    // A set that decides every file as the one above does before writing
    // it, and writes none: the reports' outcomes say what each file's check
    // found (the tools' test); no folder is looked at, nothing is kept as
    // NAME.damaged, and files_written stays empty.
    explicit ExtractionSet(const char* password);
    ~ExtractionSet();
    ExtractionSet(const ExtractionSet&) = delete;
    ExtractionSet& operator=(const ExtractionSet&) = delete;

    // Decodes and writes the rects of the next picture, in list order, with
    // the extraction log's lines; the rects are changed in place and stay
    // the caller's (a part held is copied). The report: the files written
    // from this picture (files of one rect, and split files whose check
    // block's count of parts this picture completed), each with the
    // pictures it came from (pictures_of_files, numbered from 0 in the
    // order they were added), what the folder refused meanwhile, and the
    // outcomes of the files decided.
    ExtractionReport add_picture(FoundRectList& rects);

    // Ends the set: the other split files written (files_written, with
    // pictures_of_files), the ones with parts missing (parts_missing, or
    // refused_by_check: parts_missing for checked files, versions_mixed
    // when another version had the name), what the folder refused, and the
    // outcomes of those files.
    ExtractionReport finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

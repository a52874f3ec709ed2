// The extraction engine's entry point: finds every rect of an RGB picture
// (width x height pixels, 3 bytes each, red, green, blue, rows top to
// bottom), then undoes each rect's layers and writes its file into the
// output folder, logging every step.
#pragma once

#include "engine/extraction_report.h"
#include "engine/output_folder.h"
#include "engine/rect_scanner.h"

#include <cstdint>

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

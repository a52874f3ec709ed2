// What the page's worker calls, through the WebAssembly exports: a picture
// file held in memory is decoded by the portable decoders and held, then the
// extraction engine runs on it, writing its files into the engine's own
// memory (engine/files_in_memory.h), for the worker to take out.
// One picture at a time; the held picture and the log of the last run belong
// to this unit and live until the next call replaces them.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Why the last page_extract gave no file, when it gave none and refused
// nothing: what the page's words for it need. Fields are 32-bit, in this
// order, for the worker to read from the engine's memory.
struct PageDiagnosis {
    uint32_t jpeg = 0;       // the file was a JPEG picture
    uint32_t too_small = 0;  // fewer columns or rows than the scanner looks at
    uint32_t width = 0;      // the picture's size, in pixels
    uint32_t height = 0;
    uint32_t enciphered_rects = 0;  // rects enciphered, with no password given
    uint32_t zoom_percent = 0;      // the zoom it seems shown at, 0 when none
};

// Results of page_decode_picture besides a channel count (1 to 4).
constexpr int page_not_a_picture = 0;
constexpr int page_out_of_memory = -1;
constexpr int page_too_large = -2;  // more pixels than the page decodes: see page_claimed_*

// Room for a picture file of `length` bytes, which the worker copies in
// before page_decode_picture; it lets the held picture go.
uint8_t* page_picture_file(size_t length);
// Decodes the picture file copied in (and lets it go) into held RGB pixels.
// Returns the picture's own channel count (1 grey, 2 grey and alpha, 3
// colour, 4 colour and alpha; the pixels are RGB in every case), or one of
// the results above, the held picture then being none.
int page_decode_picture();
// Lets the held picture go without extracting from it.
void page_release_picture();
// The size the last picture's header claimed (0 x 0 when it was not read).
uint32_t page_claimed_width();
uint32_t page_claimed_height();

// Runs the engine on the held picture, then releases the picture. `password`
// is a zero-terminated Windows-1252 text, or null (an empty text counts as
// none). Returns the number of files written (see page_file_count), or -1
// when there is no held picture.
int page_extract(const char* password);

// Opens a set of pictures (the pictures of one choice or drop): until
// page_finish_set, page_extract gives its picture to the set, which gathers
// split files across the pictures. `password` as for page_extract. Returns
// 0, or -1 when memory cannot be had. A set still open is dropped.
int page_begin_set(const char* password);
// Ends the set: writes the split files whole, and says (log, problems) what
// had parts missing. Returns the number of files written, or -1 with no set
// open.
int page_finish_set();

// The log the engine wrote during the last page_extract (not
// zero-terminated; valid until the next call).
const char* page_log_text();
size_t page_log_length();

// Why the last page_extract gave no file (all zero when it gave some);
// valid until the next call.
const PageDiagnosis* page_diagnosis();

// What the files written from now on may take in all, in bytes: a file
// past it is not written, as on a full disk. A number that is not one of
// bytes (Infinity) leaves them unbounded.
void page_set_room_for_files(double bytes);

// The files the last page_extract or page_finish_set wrote, in the order
// they were written: the name (the output name's bytes, not
// zero-terminated) and the bytes of each, valid until the next call or
// page_release_files.
size_t page_file_count();
const char* page_file_name(size_t i);
size_t page_file_name_length(size_t i);
const uint8_t* page_file_bytes(size_t i);
size_t page_file_size(size_t i);
void page_release_files();

// The files the last page_extract did not give whole (refused by their
// check, parts missing, not written), each a line of the desktop program's
// words in Windows-1252, "\n" ended; valid until the next call.
const char* page_problems_text();
size_t page_problems_length();
}

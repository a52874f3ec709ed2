// Turns one file into pictures: split into parts where a long zero run ends
// and where a part would outgrow the largest picture allowed, each part laid
// out as a rect, enciphered when a password is given, and written as a
// picture named after the output (or input) name, with the part number for a
// parted file, and the writer's extension (".png" unless it names another).
// Also the enciphering steps; the low-bit hiding in a cover is low_bit_hiding.h.
#pragma once

#include "encoder/hide_input.h"
#include "encoder/picture_writer.h"
#include "engine/found_rect.h"

#include <cstdint>
#include <memory>

constexpr uint32_t hide_min_threshold = 80;

// Whether the rects carry a check block (engine/check_block.h): `stored`
// names the file in the header's field as readers without the block use it
// (Windows-1252, else an ASCII stand-in) and in UTF-8 in the block; `none`
// writes the rects as readers that take the payload to follow the header
// expect, with the name's first 42 bytes as given.
enum class HideCheck { stored, none };

// ok with the number of pictures written as its count; not_qualified when
// the arguments do not qualify (or under FORCE the file does not fit the
// maxima); does_not_fit when a part does not fit (or the file would need
// more parts than the part number can count). The pictures
// of a parted file appear together or not at all: each is written under a
// temporary name, and only when every one was written are they renamed over
// their names; a refused or failed run leaves no partial set behind, and
// pictures of those names from before stay as they were. `output_name` may
// be nullptr (the input name is used); it may carry a directory.
// `input_name` is the file's name in UTF-8, as the log shows it; `check`
// says how the rects store it.
CountedResult hide_file(const char* output_name, const char* input_name, const uint8_t* bytes,
                        uint32_t size, uint32_t max_width, uint32_t max_height, uint16_t flags,
                        uint32_t threshold, const char* password, const PictureWriter& writer,
                        HideCheck check);

// Told the number of pictures a hide makes, once the file has been read
// through and before the first picture is written; `context` is the pointer
// given here. A null `tell` tells nobody.
struct PartsFound {
    void (*tell)(void* context, uint32_t pictures) = nullptr;
    void* context = nullptr;
};

// hide_file over a file read a part at a time: the file is read twice, once
// to find where its parts end and its checksum, once to build them, and no
// more of it is held than one part (the whole file under FORCE, which must
// fit one picture). missing_input when the input cannot be read, or did not
// read the same both times (another program changed it): no picture is
// written then. The pictures are those of hide_file over the same bytes.
CountedResult hide_file(const char* output_name, const char* input_name, HideInput& input,
                        uint32_t max_width, uint32_t max_height, uint16_t flags, uint32_t threshold,
                        const char* password, const PictureWriter& writer, HideCheck check,
                        const PartsFound& parts_found);

// The bytes of check block each rect of `input_name` carries (0 for none):
// what each part's room loses to it.
uint32_t check_block_size_for(const char* input_name, HideCheck check);

// The rect that hide_payload spreads over a cover: the whole file (never
// split) laid out within max_size x max_size pixels, enciphered for
// `password` (nullptr for none), with its check block as `check` says.
// nullptr when the arguments do not qualify or the file does not fit.
std::unique_ptr<FoundRect> build_cover_rect(const char* input_name, const uint8_t* bytes,
                                            uint32_t size, uint32_t max_size, const char* password,
                                            HideCheck check);

// Enciphers a rect for `password` as every part of hide_file is: with the
// home key when the password is the home key's text, else with the password;
// logs which (the password masked). Nothing for a nullptr password.
void encipher_for_password(FoundRect& rect, const char* input_name, const char* password);

// Enciphers the payload in place and sets CRYPTED, unless the rect is already
// CRYPTED or HIDED. No write-back.
void encipher_with_password(FoundRect& rect, const char* password);
// The same with the home key and KR404_CRYPTED.
void encipher_with_home_key(FoundRect& rect);

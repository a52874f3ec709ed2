// What a rect's check block (engine/check_block.h) says of the file read
// from it: whether the stored payload is as it was hidden (checked after
// unhiding, before deciphering), whether the file as the writer writes it is
// the one that was hidden (checked over every part, after deciphering). The
// extraction drivers (engine/extract_rects.h) decide each file's outcome
// with them. Rects without a block are unchecked and read as before.
#pragma once

#include "engine/check_block.h"
#include "engine/checksum.h"
#include "engine/found_rect.h"

#include <cstdint>
#include <optional>
#include <string>

enum class CheckOutcome {
    unchecked,       // no block: read as before
    ok,              // every checksum holds
    damaged,         // a stored payload (or the block itself) was changed
    wrong_password,  // every payload holds, the deciphered file does not
    parts_missing,   // fewer parts than the block counts (or a gap, without a block)
    no_password,     // enciphered with a password, and none was given
    versions_mixed,  // parts of another version of the file have its name, and this one
                     // misses parts
    incompatible,    // the rect lacks VERSION_1: this program does not read it
};

// The block of a rect as the checks use it: none when the rect has none;
// a malformed block makes the rect damaged.
struct RectCheck {
    CheckBlockRead read = CheckBlockRead::absent;
    CheckBlock block;
};
RectCheck rect_check(const FoundRect& rect);

// Whether the rect's stored payload still has the checksum its block gives:
// call it after unhiding, before deciphering. ok, damaged, or unchecked.
CheckOutcome check_stored_payload(const FoundRect& rect, const RectCheck& check);

// The UTF-8 name a valid block carries, if any: the name the file is
// written under.
std::optional<std::string> checked_name(const RectCheck& check);

// Sets rect.names.in_block to the UTF-8 name of the rect's check block and
// rect.names.checked to its output name (output_name_for), or clears both:
// the scanner calls it once per rect. Unhiding and deciphering change only
// the payload, never the block.
void name_from_check_block(FoundRect& rect);

// The file check of one file, over the bytes the writer writes for each of
// its rects in order (known header, payload, stub), after deciphering.
class FileVerdict {
public:
    // `first` is the rect that begins the file (part 0, or a single rect).
    explicit FileVerdict(const RectCheck& first);
    // Adds what the writer writes for `rect`.
    void add(const FoundRect& rect);
    // ok or unchecked when the file is the one hidden; otherwise
    // wrong_password when `enciphered` (a user password deciphered it),
    // damaged when not.
    CheckOutcome outcome(bool enciphered) const;

private:
    void add_known_header(const RectHeader& h);

    bool checked_;
    CheckBlock block_;
    ChecksumStream sum_;
    uint64_t size_ = 0;
};

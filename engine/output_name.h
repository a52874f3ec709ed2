// The name an extracted file is written under: the stored name with every
// directory part and a drive prefix dropped, so that it always names a file
// of the output directory.
#pragma once

#include "engine/rect_header.h"

#include <string>

// Every name of one rect, worked out once (rect_names) and carried with it
// through decoding, writing and the report.
struct RectNames {
    std::string stored;           // the stored name: at most 42 bytes, ended at its first zero
    std::string shown;            // the stored name as the log shows it (shown_name)
    std::string written;          // the output name (output_file_name)
    std::string written_shown;    // the output name as the log shows it
    bool replaces_bytes = false;  // the output name changed bytes of the stored file part
    // The UTF-8 name its check block carries, as the block holds it; empty
    // when it has none. The checking pass and the listing show it.
    std::string in_block;
    // The output name that name gives (output_name_for), empty when it has
    // none; a folder that takes UTF-8 names writes it.
    std::string checked;
};

RectNames rect_names(const RectHeader& header);

// The stored name (at most 42 bytes, ended at its first zero) after the last
// "/" or "\", then without a leading drive prefix such as "C:". Outside
// Windows (which refuses them in a name itself) every control byte, 0x01 to
// 0x1F and 0x7F, becomes "_": a file name that a listing would show as
// terminal commands is never made.
std::string output_file_name(const RectHeader& header);
// The same for a name given as text (a check block's UTF-8 name).
std::string output_name_for(const std::string& name);

// True for a name that Windows takes as a device rather than a file, in any
// letter case, with or without an extension, with trailing spaces before the
// extension: CON, PRN, AUX, NUL, COM0-9, LPT0-9, COM and LPT with a
// superscript 1, 2 or 3 (Windows-1252), CONIN$, CONOUT$.
bool is_reserved_device_name(const std::string& name);

// True when `name` may be opened as a file of the current directory by this
// build: never "", "." or ".."; in the Windows build also no device name and
// no ":" (an alternate data stream, or a drive-relative path).
bool output_name_allowed(const std::string& name);

#include "engine/extract_rects.h"

#include "engine/log.h"
#include "engine/output_name.h"
#include "engine/payload_decoding.h"
#include "engine/rect_scanner.h"
#include "engine/rect_writer.h"
#include "engine/shown_name.h"

#include <cstring>
#include <new>
#include <string>

namespace {

struct Run {
    const OutputFolder& folder;
    FoundRectList& rects;
    const char* password;  // nullptr when the user gave none
    std::string masked;    // the password as "*" characters, for the log
    int count = 0;
};

void log_incompatible()
{
    log_message(
        "Error rect found is not compatible with this program version "
        "(this program is version 1)\n");
}

uint16_t part_number(const FoundRect& rect) { return params_low(rect.header.params); }

// The password step of one rect or part; false when the rect needs a
// password and there is none. `name` is the name as the log shows it.
bool decipher(Run& run, FoundRect& rect, const std::string& name)
{
    if (rect.header.flags & CRYPTED) {
        if (!run.password) {
            log_message("Error %s need to specify a crypt key (password)\n", name.c_str());
            return false;
        }
        log_message("Decrypting %s if your password '%s' is wrong the result too !\n", name.c_str(),
                    run.masked.c_str());
        decipher_with_password(&rect, run.password);
    }
    if (rect.header.flags & KR404_CRYPTED)
        decipher_with_home_key(&rect);
    return true;
}

// Index of the first rect that is part `part` of `name`, or the list's size.
uint32_t find_part(const Run& run, const std::string& name, uint16_t part)
{
    for (uint32_t c = 0; c < run.rects.size(); ++c) {
        const FoundRect& q = run.rects[c];
        if ((q.header.flags & PARTED_FILE) && part_number(q) == part &&
            rect_file_name(q.header) == name)
            return c;
    }
    return run.rects.size();
}

// Says under which name a file whose stored name holds bytes a file name
// cannot take is written.
void log_name_used(const FoundRect& rect, const std::string& shown)
{
    if (output_name_replaces_bytes(rect.header))
        log_message("%s written as %s\n", shown.c_str(), output_file_name(rect.header).c_str());
}

// Writes parts 0, 1, ... of `stored` in order, up to the first missing one.
void assemble_parted_file(Run& run, const FoundRect& first, const std::string& stored)
{
    const std::string name = shown_name(stored);
    if (part_number(first) != 0) {
        log_message("Skip %s part %u\n", name.c_str(), part_number(first));
        return;
    }
    log_message("Found %s as parted file search for other parts...\n", name.c_str());
    log_name_used(first, name);
    // The parts go into one file that takes its name after the last part;
    // one that stops early is kept only where it harms no file (the earlier
    // parts stay, as appending left them).
    OutputFile file;
    for (uint16_t part = 0;; ++part) {
        const uint32_t c = find_part(run, stored, part);
        if (c == run.rects.size())
            break;
        FoundRect& q = run.rects[c];
        if (!(q.header.flags & VERSION_1)) {
            log_incompatible();
            finish_output_file(file, run.folder, false);
            return;
        }
        if (!decipher(run, q, name)) {
            finish_output_file(file, run.folder, false);
            return;
        }
        const int result = write_rect_into(&q, run.folder, file);
        if (result < 0) {
            log_message("Error while writing part %u of %s\n", part, name.c_str());
            if (result != -2)
                finish_output_file(file, run.folder, false);
            return;
        }
        log_message("%s part %u succefull extracted\n", name.c_str(), part);
        if (part == 0xFFFF)
            break;
    }
    if (finish_output_file(file, run.folder, true) < 0)
        return;
    log_message("%s extracted with success...\n", name.c_str());
    ++run.count;
}

void process_rect(Run& run, FoundRect& rect)
{
    if (!(rect.header.flags & VERSION_1)) {
        log_incompatible();
        return;
    }
    const std::string stored = rect_file_name(rect.header);
    const std::string name = shown_name(stored);
    if (rect.header.flags & HIDED) {
        const int bits = unhide_payload(&rect);
        if (bits <= 0) {
            log_message("%s failed unhide ! error %i skip the file...\n", name.c_str(), bits);
            return;
        }
        log_message("%s success unhide ! %i low bits...\n", name.c_str(), bits);
    }
    const uint16_t flags = rect.header.flags;
    if (!(flags & FORCE)) {
        if (flags & PARTED_FILE) {
            assemble_parted_file(run, rect, stored);
            return;
        }
        if (!decipher(run, rect, name))
            return;
    }
    log_name_used(rect, name);
    if (write_rect_file(&rect, run.folder) >= 0) {
        log_message("%s succefull extracted\n", name.c_str());
        ++run.count;
    }
}

}  // namespace

int extract_found_rects(FoundRectList& rects, const char* password, const OutputFolder& folder)
{
    Run run{folder, rects, password && *password ? password : nullptr, {}, 0};
    // The callers are window procedures: no exception may leave. Memory that
    // runs out for a name or a log line ends the run with what was extracted.
    try {
        if (run.password)
            run.masked.assign(std::strlen(run.password), '*');
        for (uint32_t i = 0; i < rects.size(); ++i)
            process_rect(run, rects[i]);
    } catch (const std::bad_alloc&) {
    }
    return run.count;
}

int extract_rects(const uint8_t* rgb, uint32_t width, uint32_t height, const char* password,
                  const OutputFolder& folder)
{
    FoundRectList rects;
    try {
        scan_rects(rgb, width, height, rects);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return extract_found_rects(rects, password, folder);
}

#include "engine/extract_rects.h"

#include "engine/log.h"
#include "engine/payload_decoding.h"
#include "engine/rect_scanner.h"
#include "engine/rect_writer.h"

#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>

namespace {

struct Run {
    OutputFolder folder;  // the caller's, telling through record_problem
    const OutputFolder& callers_folder;
    FoundRectList& rects;
    const char* password;  // nullptr when the user gave none
    std::string masked;    // the password as "*" characters, for the log
    ExtractionReport report;
};

// Keeps every problem the folder tells in the report, and passes it on to
// the caller's own `tell`.
void record_problem(void* context, const WriteProblemReport& told)
{
    Run& run = *static_cast<Run*>(context);
    RefusedName refused;
    refused.problem = told.problem;
    refused.path = told.path;
    refused.error = told.error;
    refused.needed = told.needed;
    refused.available = told.available;
    run.report.names_refused.push_back(refused);
    if (run.callers_folder.tell)
        run.callers_folder.tell(run.callers_folder.context, told);
}

void log_incompatible()
{
    log_message(
        "Error rect found is not compatible with this program version "
        "(this program is version 1)\n");
}

uint16_t part_number(const FoundRect& rect) { return params_low(rect.header.params); }

// A rect the driver assembles as a part: PARTED_FILE without FORCE, HIDED or
// PATCH (a hidden part fails to unhide; normalisation drops PARTED_FILE of a
// patch), with VERSION_1. Asked of the flags as the scan found them.
bool assembled_as_part(const RectHeader& h)
{
    return (h.flags & PARTED_FILE) && (h.flags & VERSION_1) && !(h.flags & (FORCE | HIDED | PATCH));
}

// The parted files of the list with a part missing, in the order the scan
// found their names.
std::vector<MissingParts> missing_parts(const FoundRectList& rects)
{
    std::map<std::string, std::set<uint32_t>> parts;  // stored name -> part numbers
    std::vector<std::string> order;
    for (uint32_t i = 0; i < rects.size(); ++i) {
        const FoundRect& rect = rects[i];
        if (!assembled_as_part(rect.header))
            continue;
        auto [at, added] = parts.try_emplace(rect.names.stored);
        if (added)
            order.push_back(rect.names.stored);
        at->second.insert(part_number(rect));
    }
    std::vector<MissingParts> gaps;
    for (const std::string& name : order) {
        const std::set<uint32_t>& found = parts[name];
        MissingParts gap{name, {}, found.count(0) != 0};
        for (uint32_t k = 0; k < *found.rbegin(); ++k)
            if (!found.count(k))
                gap.parts.push_back(k);
        if (!gap.parts.empty())
            gaps.push_back(gap);
    }
    return gaps;
}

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

// Index of the first rect that is part `part` of `stored`, or the list's size.
uint32_t find_part(const Run& run, const std::string& stored, uint16_t part)
{
    for (uint32_t c = 0; c < run.rects.size(); ++c) {
        const FoundRect& q = run.rects[c];
        if ((q.header.flags & PARTED_FILE) && part_number(q) == part && q.names.stored == stored)
            return c;
    }
    return run.rects.size();
}

// Says under which name a file whose stored name holds bytes a file name
// cannot take is written.
void log_name_used(const RectNames& names)
{
    if (names.replaces_bytes)
        log_message("%s written as %s\n", names.shown.c_str(), names.written.c_str());
}

void written(Run& run, const RectNames& names)
{
    run.report.files_written.push_back(names.written);
}

// Writes parts 0, 1, ... of the first rect's file in order, up to the first
// missing one.
void assemble_parted_file(Run& run, const FoundRect& first)
{
    const RectNames& names = first.names;
    const std::string& name = names.shown;
    if (part_number(first) != 0) {
        log_message("Skip %s part %u\n", name.c_str(), part_number(first));
        return;
    }
    log_message("Found %s as parted file search for other parts...\n", name.c_str());
    log_name_used(names);
    // The parts go into one file that takes its name after the last part;
    // one that stops early is kept only where it harms no file (the earlier
    // parts stay, as appending left them).
    OutputFile file;
    for (uint16_t part = 0;; ++part) {
        const uint32_t c = find_part(run, names.stored, part);
        if (c == run.rects.size())
            break;
        FoundRect& q = run.rects[c];
        if (!(q.header.flags & VERSION_1)) {
            log_incompatible();
            finish_output_file(file, false);
            return;
        }
        if (!decipher(run, q, name)) {
            finish_output_file(file, false);
            return;
        }
        const EngineResult result = write_rect_into(&q, run.folder, file);
        if (result != EngineResult::ok) {
            log_message("Error while writing part %u of %s\n", part, name.c_str());
            // A part of a layout this program does not read ends the file
            // where it stops; a file refused or failed has nothing to keep.
            if (result == EngineResult::malformed)
                finish_output_file(file, false);
            return;
        }
        log_message("%s part %u succefull extracted\n", name.c_str(), part);
        if (part == 0xFFFF)
            break;
    }
    if (finish_output_file(file, true) != EngineResult::ok)
        return;
    log_message("%s extracted with success...\n", name.c_str());
    written(run, names);
}

void process_rect(Run& run, FoundRect& rect)
{
    if (!(rect.header.flags & VERSION_1)) {
        log_incompatible();
        return;
    }
    const std::string& name = rect.names.shown;
    if (rect.header.flags & HIDED) {
        const CountedResult bits = unhide_payload(&rect);
        if (!bits.ok()) {
            log_message("%s failed unhide ! error %i skip the file...\n", name.c_str(),
                        result_code(bits.result));
            return;
        }
        log_message("%s success unhide ! %i low bits...\n", name.c_str(),
                    static_cast<int>(bits.count));
    }
    const uint16_t flags = rect.header.flags;
    if (!(flags & FORCE)) {
        if (flags & PARTED_FILE) {
            assemble_parted_file(run, rect);
            return;
        }
        if (!decipher(run, rect, name))
            return;
    }
    log_name_used(rect.names);
    if (write_found_rect(rect, run.folder) == EngineResult::ok) {
        log_message("%s succefull extracted\n", name.c_str());
        written(run, rect.names);
    }
}

}  // namespace

ExtractionReport extract_found_rects(FoundRectList& rects, const char* password,
                                     const OutputFolder& folder)
{
    Run run{folder, folder, rects, password && *password ? password : nullptr, {}, {}};
    run.folder.tell = &record_problem;
    run.folder.context = &run;
    // The callers are window procedures: no exception may leave. Memory that
    // runs out for a name or a log line ends the run with what was extracted.
    try {
        run.report.parts_missing = missing_parts(rects);
        if (run.password)
            run.masked.assign(std::strlen(run.password), '*');
        for (uint32_t i = 0; i < rects.size(); ++i)
            process_rect(run, rects[i]);
    } catch (const std::bad_alloc&) {
    }
    return std::move(run.report);
}

ExtractionReport extract_rects_report(const uint8_t* rgb, uint32_t width, uint32_t height,
                                      const char* password, const OutputFolder& folder)
{
    FoundRectList rects;
    try {
        scan_rects(rgb, width, height, rects);
    } catch (const std::bad_alloc&) {
        return {};
    }
    return extract_found_rects(rects, password, folder);
}

int extract_rects(const uint8_t* rgb, uint32_t width, uint32_t height, const char* password,
                  const OutputFolder& folder)
{
    return static_cast<int>(extract_rects_report(rgb, width, height, password, folder).count());
}

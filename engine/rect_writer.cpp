#include "engine/rect_writer.h"

#include "engine/binary_file.h"
#include "engine/ips_patch.h"
#include "engine/known_headers.h"
#include "engine/log.h"
#include "engine/payload_decoding.h"

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Every refusal but `exists` (told only) is logged the same way.
EngineResult logged(EngineResult result, const std::string& shown)
{
    if (result != EngineResult::ok && result != EngineResult::exists)
        log_message("Cannot write %s I/O error...\n", shown.c_str());
    return result;
}

// Writes the known header of `id` with its log lines; false for an unknown id.
bool write_known_header(StagedFile& file, uint16_t id, const char* name)
{
    const KnownHeader* header = find_known_header(id);
    if (!header) {
        log_message("Error : unknow header id\n");
        return false;
    }
    log_known_header_notice(id);
    file.write(header->bytes, header->length);
    log_message("%s%s", name, header->copy_log);
    return true;
}

bool appends_to_earlier_parts(const RectHeader& h)
{
    return (h.flags & PARTED_FILE) && params_low(h.params) != 0;
}

// The template (when its id is known), the payload and the stub.
uint64_t bytes_to_write(const RectHeader& h)
{
    const KnownHeader* known =
        (h.flags & KNOW_HEADER) ? find_known_header(params_high(h.params)) : nullptr;
    return uint64_t(known ? known->length : 0) + h.file_size + h.stub_size;
}

// The steps before a rect is written or patched: the header written back,
// the payload and the output name checked (a name refused is told, so that
// the reason reaches the user even without the log).
EngineResult prepare_rect(FoundRect& rect, const OutputFolder& folder)
{
    write_back_header(rect);
    if (!payload_fits(rect))
        return EngineResult::malformed;
    if (!output_name_allowed(rect.names.written)) {
        // Told by the stored name: the written one may be what is left of
        // it ("C:" leaves ":"), which the user never gave.
        tell_problem(folder, WriteProblem::name_refused, path_in_folder(folder, rect.names.stored));
        return logged(EngineResult::name_refused, rect.names.written_shown);
    }
    return EngineResult::ok;
}

// Begins `file` for the rect's output name: refused when a file of that name
// is there and may not be replaced. A later part starts from the bytes of the
// file of its name, as appending to it would.
EngineResult begin_file(const FoundRect& rect, const OutputFolder& folder, OutputFile& file)
{
    file.shown = rect.names.written_shown;
    PlacedFile& placed = file.placed;
    if (file.refused_at_commit)
        placed.claim_at_commit(folder, rect.names.written);
    else if (const EngineResult refused = placed.claim(folder, rect.names.written);
             refused != EngineResult::ok)
        return refused;
    std::vector<uint8_t> earlier;
    if (appends_to_earlier_parts(rect.header) && placed.existed()) {
        if (const EngineResult refused = placed.read_existing(earlier); refused != EngineResult::ok)
            return logged(refused, file.shown);
    }
    if (const EngineResult refused = placed.stage(earlier.size() + bytes_to_write(rect.header));
        refused != EngineResult::ok)
        return logged(refused, file.shown);
    placed.staged().write(earlier.data(), earlier.size());
    return EngineResult::ok;
}

}  // namespace

EngineResult write_rect_into(FoundRect* rect, const OutputFolder& folder, OutputFile& file)
{
    if (!rect)
        return EngineResult::missing_input;
    if (const EngineResult refused = prepare_rect(*rect, folder); refused != EngineResult::ok)
        return refused;
    const RectHeader& h = rect->header;
    if (!file.placed.is_open()) {
        if (const EngineResult refused = begin_file(*rect, folder, file);
            refused != EngineResult::ok)
            return refused;
    } else if (const EngineResult refused = file.placed.reserve(bytes_to_write(h));
               refused != EngineResult::ok) {
        return logged(refused, file.shown);
    }
    StagedFile& staged = file.placed.staged();
    if ((h.flags & KNOW_HEADER) &&
        !write_known_header(staged, params_high(h.params), rect->names.written.c_str()))
        return EngineResult::malformed;
    if (h.flags & (CRYPTED | KR404_CRYPTED))
        log_message("Warning : writing crypted file !\n");
    staged.write(rect->bytes.data() + h.data_offset, h.file_size);
    staged.write_zeros(h.stub_size);
    if (staged.error() != 0)
        return logged(file.placed.fail(staged.error()), file.shown);
    return EngineResult::ok;
}

EngineResult finish_output_file(OutputFile& file, bool complete)
{
    if (!file.placed.is_open())
        return EngineResult::cannot_write;
    return logged(complete ? file.placed.commit() : file.placed.commit_unfinished(), file.shown);
}

EngineResult write_found_rect(FoundRect& rect, const OutputFolder& folder)
{
    if (rect.header.flags & PATCH) {
        if (const EngineResult refused = prepare_rect(rect, folder); refused != EngineResult::ok)
            return refused;
        return apply_named_ips_patch(&rect, rect.names.written, rect.names.written_shown, folder);
    }
    OutputFile file;
    const EngineResult result = write_rect_into(&rect, folder, file);
    if (result != EngineResult::ok) {
        // An unknown header id leaves the file as far as it was written.
        if (result == EngineResult::malformed && file.placed.is_open())
            finish_output_file(file, false);
        return result;
    }
    return finish_output_file(file, true);
}

EngineResult write_rect_file(FoundRect* rect, const OutputFolder& folder)
{
    if (!rect)
        return EngineResult::missing_input;
    rect->names = rect_names(rect->header);
    return write_found_rect(*rect, folder);
}

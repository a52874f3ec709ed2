#include "engine/rect_writer.h"

#include "engine/binary_file.h"
#include "engine/ips_patch.h"
#include "engine/known_headers.h"
#include "engine/log.h"
#include "engine/output_name.h"
#include "engine/payload_decoding.h"
#include "engine/shown_name.h"

#include <cerrno>
#include <string>
#include <vector>

namespace {

void log_cannot_write(const std::string& name)
{
    log_message("Cannot write %s I/O error...\n", shown_name(name).c_str());
}

int cannot_write(const OutputFolder& folder, const OutputFile& file, int error)
{
    log_cannot_write(file.name);
    tell_problem(folder, WriteProblem::cannot_write, file.staged.path(), error);
    return -2;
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

// The steps before a rect is written or patched: its output name, the
// header written back, the payload and the name checked.
int prepare_rect(FoundRect& rect, std::string& name)
{
    name = output_file_name(rect.header);
    write_back_header(rect);
    if (!payload_fits(rect))
        return -4;
    if (!output_name_allowed(name)) {
        log_cannot_write(name);
        return -2;
    }
    return 0;
}

// Begins `file` for the rect's output name: refused when a file of that name
// is there and may not be replaced. A later part starts from the bytes of the
// file of its name, as appending to it would.
int begin_file(const RectHeader& h, const std::string& name, const OutputFolder& folder,
               OutputFile& file)
{
    const std::string path = path_in_folder(folder, name);
    file.name = name;
    file.existed = entry_exists(path);
    if (file.existed && !folder.replace_existing) {
        tell_problem(folder, WriteProblem::exists, path);
        return -2;
    }
    std::vector<uint8_t> earlier;
    if (appends_to_earlier_parts(h) && file.existed) {
        FileHandle old = open_binary(path.c_str(), "rb");
        if (!old || !read_whole_file(old.get(), earlier)) {
            log_cannot_write(name);
            tell_problem(folder, WriteProblem::cannot_write, path, errno ? errno : EIO);
            return -2;
        }
    }
    if (!folder_has_room(folder, path, earlier.size() + bytes_to_write(h))) {
        log_cannot_write(name);
        return -2;
    }
    if (!file.staged.open(path))
        return cannot_write(folder, file, file.staged.error());
    file.staged.write(earlier.data(), earlier.size());
    return 0;
}

}  // namespace

int write_rect_into(FoundRect* rect, const OutputFolder& folder, OutputFile& file)
{
    if (!rect)
        return -1;
    std::string name;
    if (const int refused = prepare_rect(*rect, name))
        return refused;
    const RectHeader& h = rect->header;
    if (!file.staged.is_open()) {
        if (const int refused = begin_file(h, name, folder, file))
            return refused;
    } else if (!folder_has_room(folder, file.staged.path(), bytes_to_write(h))) {
        log_cannot_write(name);
        return -2;
    }
    if ((h.flags & KNOW_HEADER) &&
        !write_known_header(file.staged, params_high(h.params), name.c_str()))
        return -4;
    if (h.flags & (CRYPTED | KR404_CRYPTED))
        log_message("Warning : writing crypted file !\n");
    file.staged.write(rect->bytes.data() + h.data_offset, h.file_size);
    file.staged.write_zeros(h.stub_size);
    if (file.staged.error() != 0)
        return cannot_write(folder, file, file.staged.error());
    return 0;
}

int finish_output_file(OutputFile& file, const OutputFolder& folder, bool complete)
{
    if (!file.staged.is_open())
        return -2;
    if (!complete && file.existed) {
        file.staged.discard();
        return 0;
    }
    const bool replace = complete && folder.replace_existing;
    if (file.staged.commit(replace))
        return 0;
    if (!replace && file.staged.error() == EEXIST) {
        tell_problem(folder, WriteProblem::exists, file.staged.path());
        return -2;
    }
    return cannot_write(folder, file, file.staged.error());
}

int write_rect_file(FoundRect* rect, const OutputFolder& folder)
{
    if (!rect)
        return -1;
    if (rect->header.flags & PATCH) {
        std::string name;
        if (const int refused = prepare_rect(*rect, name))
            return refused;
        return apply_ips_patch(rect, name.c_str(), folder);
    }
    OutputFile file;
    const int result = write_rect_into(rect, folder, file);
    if (result < 0) {
        // An unknown header id leaves the file as far as it was written.
        if (result == -4 && file.staged.is_open())
            finish_output_file(file, folder, false);
        return result;
    }
    return finish_output_file(file, folder, true);
}

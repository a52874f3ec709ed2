#include "engine/rect_writer.h"

#include "engine/binary_file.h"
#include "engine/ips_patch.h"
#include "engine/known_headers.h"
#include "engine/log.h"
#include "engine/output_name.h"
#include "engine/payload_decoding.h"
#include "engine/shown_name.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int cannot_write(const std::string& name)
{
    log_message("Cannot write %s I/O error...\n", shown_name(name).c_str());
    return -2;
}

// Writes the known header of `id` with its log lines; false for an unknown id.
bool write_known_header(std::FILE* file, uint16_t id, const char* name, bool& written)
{
    const KnownHeader* header = find_known_header(id);
    if (!header) {
        log_message("Error : unknow header id\n");
        return false;
    }
    known_header_length(id);   // id 1 logs its kkrunchy lines first
    written = write_bytes(file, header->bytes, header->length);
    log_message("%s%s", name, header->copy_log);
    return true;
}

bool appends_to_earlier_parts(const RectHeader& h)
{
    return (h.flags & PARTED_FILE) && params_low(h.params) != 0;
}

// A write that failed part way (a full disk) is taken back, so that no file
// is left half-written: a file this call created is removed, a part appended
// to earlier parts is cut off again (`kept` bytes were there before it).
void take_back_failed_write(const std::string& name, bool appended, long kept)
{
    if (!appended) {
        std::remove(name.c_str());
        return;
    }
    std::vector<uint8_t> earlier;
    FileHandle file = open_binary(name.c_str(), "rb");
    if (kept < 0 || !file || !read_whole_file(file.get(), earlier) ||
        earlier.size() < static_cast<size_t>(kept))
        return;
    file.reset();
    replace_file(name.c_str(), earlier.data(), static_cast<size_t>(kept));
}

}  // namespace

int write_rect_file(FoundRect* rect)
{
    if (!rect)
        return -1;
    const std::string name = output_file_name(rect->header);
    write_back_header(*rect);
    const RectHeader& h = rect->header;
    if (!payload_fits(*rect))
        return -4;
    if (!output_name_allowed(name))
        return cannot_write(name);
    if (h.flags & PATCH)
        return apply_ips_patch(rect, name.c_str());

    const bool append = appends_to_earlier_parts(h);
    FileHandle file = open_binary(name.c_str(), append ? "ab" : "wb");
    if (!file)
        return cannot_write(name);
    const long kept = append ? file_length(file.get()) : 0;
    bool written = true;
    if ((h.flags & KNOW_HEADER) &&
        !write_known_header(file.get(), params_high(h.params), name.c_str(), written))
        return -4;
    if (h.flags & (CRYPTED | KR404_CRYPTED))
        log_message("Warning : writing crypted file !\n");
    written = written &&
              write_bytes(file.get(), rect->bytes.data() + h.data_offset, h.file_size) &&
              write_zeros(file.get(), h.stub_size);
    if (!close_file(file) || !written) {
        take_back_failed_write(name, append, kept);
        return cannot_write(name);
    }
    return 0;
}

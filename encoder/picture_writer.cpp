/*
 * Puts a picture in place in two steps: the writer fills a temporary file beside the final path,
 * and a rename then moves it over that path. The temporary name is derived from the path again in
 * each step, so staging, committing and discarding must be given the same path; nothing else links
 * them.
 */
#include "encoder/picture_writer.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>

namespace {

bool holds_its_pixels(const FoundRect& rect)
{
    const uint64_t needed = uint64_t{rect.header.rect_width} * rect.header.rect_height * 3;
    return needed > 0 && rect.bytes.size() == needed;
}

// The name a picture is written under until it is complete.
std::string temporary_path(const char* path)
{
    return std::string(path) + picture_temporary_suffix;
}

}  // namespace

int stage_rect_picture(const FoundRect* rect, const char* path, const PictureWriter& writer)
{
    if (!path || !rect || rect->bytes.empty() || !writer.write || !holds_its_pixels(*rect))
        return -1;
    const std::string temporary = temporary_path(path);
    // Any result but 1 counts as failure, and whatever the writer left under the temporary name is
    // removed.
    if (writer.write(writer.context, temporary.c_str(), rect->header.rect_width,
                     rect->header.rect_height, rect->bytes.data()) != 1) {
        std::remove(temporary.c_str());
        return 0;
    }
    return 1;
}

bool commit_staged_picture(const char* path)
{
    const std::string temporary = temporary_path(path);
    if (rename_replacing(temporary, path))
        return true;
    std::remove(temporary.c_str());
    return false;
}

void discard_staged_picture(const char* path) { std::remove(temporary_path(path).c_str()); }

bool picture_name_replaceable(const char* path)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder counts as a link and passes; an
    // error goes to ec instead of being thrown.
    const auto type = std::filesystem::symlink_status(std::filesystem::u8path(path), ec).type();
    return type != std::filesystem::file_type::directory;
}

int write_rect_picture(const FoundRect* rect, const char* path, const PictureWriter& writer)
{
    const int staged = stage_rect_picture(rect, path, writer);
    if (staged != 1)
        return staged;
    return commit_staged_picture(path) ? 1 : 0;
}

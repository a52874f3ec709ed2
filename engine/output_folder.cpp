#include "engine/output_folder.h"

#include "engine/file_entries.h"

#include <cerrno>

std::string path_in_folder(const OutputFolder& folder, const std::string& stored_name)
{
    const std::string name =
        folder.file_system_name ? folder.file_system_name(stored_name) : stored_name;
    const std::string dir = folder.path ? folder.path : ".";
    if (dir.empty() || dir == ".")
        return name;
    const char last = dir.back();
    // A path that already ends in either kind of slash gets no second one: "out/" and "a" give
    // "out/a".
    return (last == '/' || last == '\\') ? dir + name : dir + "/" + name;
}

void tell_problem(const OutputFolder& folder, WriteProblem problem, const std::string& path,
                  int error)
{
    if (!folder.tell)
        return;
    // The report borrows path's characters, so a callback that wants to keep the text after it
    // returns must copy it.
    WriteProblemReport report{problem, path.c_str()};
    report.error = error;
    folder.tell(folder.context, report);
}

bool folder_has_room(const OutputFolder& folder, const std::string& path, uint64_t needed)
{
    const std::optional<FolderSpace> space = folder_space(folder);
    if (!space || space->available >= needed)
        return true;
    if (folder.tell) {
        WriteProblemReport report{WriteProblem::no_room, path.c_str()};
        report.needed = needed;
        report.available = space->available;
        folder.tell(folder.context, report);
    }
    return false;
}

std::optional<FolderSpace> folder_space(const OutputFolder& folder)
{
    return space_of_folder(folder.path ? folder.path : ".");
}

EngineResult PlacedFile::claim(const OutputFolder& folder, const std::string& name)
{
    folder_ = &folder;
    path_ = path_in_folder(folder, name);
    existed_ = entry_exists(path_);
    replace_ = folder.replace_existing;
    if (existed_ && !replace_) {
        tell_problem(folder, WriteProblem::exists, path_);
        return EngineResult::exists;
    }
    return EngineResult::ok;
}

void PlacedFile::claim_at_commit(const OutputFolder& folder, const std::string& name)
{
    folder_ = &folder;
    path_ = path_in_folder(folder, name);
    existed_ = entry_exists(path_);
    replace_ = folder.replace_existing;
}

void PlacedFile::claim_replacing(const OutputFolder& folder, const std::string& name)
{
    folder_ = &folder;
    path_ = path_in_folder(folder, name);
    existed_ = entry_exists(path_);
    replace_ = true;
}

EngineResult PlacedFile::stage(uint64_t bytes_needed)
{
    if (!folder_has_room(*folder_, path_, bytes_needed))
        return EngineResult::no_room;
    if (!staged_.open(path_))
        return cannot_write(staged_.error());
    return EngineResult::ok;
}

EngineResult PlacedFile::reserve(uint64_t more)
{
    return folder_has_room(*folder_, path_, more) ? EngineResult::ok : EngineResult::no_room;
}

EngineResult PlacedFile::read_existing(std::vector<uint8_t>& bytes)
{
    errno = 0;
    FileHandle file = open_existing_regular_file(path_);
    if (!file) {
        const int error = errno != 0 ? errno : EIO;
        if (error == ELOOP || error == EINVAL || error == EISDIR) {
            tell_problem(*folder_, WriteProblem::not_a_file, path_);
            return EngineResult::cannot_write;
        }
        return cannot_write(error);
    }
    errno = 0;
    if (!read_whole_file(file.get(), bytes))
        return cannot_write(errno != 0 ? errno : EIO);
    return EngineResult::ok;
}

EngineResult PlacedFile::fail(int error)
{
    staged_.discard();
    return cannot_write(error);
}

EngineResult PlacedFile::commit()
{
    if (!staged_.is_open())
        return EngineResult::cannot_write;
    if (staged_.commit(replace_))
        return EngineResult::ok;
    if (!replace_ && staged_.error() == EEXIST) {
        tell_problem(*folder_, WriteProblem::exists, path_);
        return EngineResult::exists;
    }
    return cannot_write(staged_.error());
}

EngineResult PlacedFile::commit_unfinished()
{
    if (!staged_.is_open())
        return EngineResult::cannot_write;
    if (existed_) {
        staged_.discard();
        return EngineResult::ok;
    }
    replace_ = false;
    return commit();
}

bool PlacedFile::name_can_be_given() const { return !is_folder(path_); }

EngineResult PlacedFile::cannot_write(int error)
{
    tell_problem(*folder_, WriteProblem::cannot_write, path_, error);
    return EngineResult::cannot_write;
}

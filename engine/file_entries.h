// What the engine does to the entries of a folder, on each system: files
// created unnamed or under a name nothing has, named when complete (without
// or with replacing), existing entries opened without following a link, and
// the temporary names a process leaves removed when it is interrupted.
// Paths are narrow: on Windows UTF-8 when they are UTF-8, else in the
// process's code page, and reach the file system through the
// wide-character calls.
#pragma once

#include "shared/file_handle.h"

#include <cstdint>
#include <optional>
#include <string>

// True when something (a file, a folder, a link, even a dangling one) has
// the name `path`.
bool entry_exists(const std::string& path);
// True when `path` is a symbolic link.
bool is_symbolic_link(const std::string& path);
// True when `path` (UTF-8) is a folder, not a link to one.
bool is_folder(const std::string& path);

// The file system of a folder: its size and its bytes free, when known.
struct FolderSpace {
    uint64_t capacity = 0;
    uint64_t available = 0;
};
std::optional<FolderSpace> space_of_folder(const std::string& folder);

// A file being written before it has its final name: unnamed in its folder
// where the file system allows it (nothing is left when the process dies),
// else under `name`, a temporary name of its own.
struct TemporaryFile {
    FileHandle file;
    std::string name;         // empty while the file is unnamed
    std::optional<int> slot;  // where `name` is remembered for an interruption
};

// Creates a temporary file in the folder of `path` for writing: unnamed
// when possible, else under `path` + staged-file suffix + a name unique to
// this process. False (errno set) when neither can be created.
bool create_temporary_file(const std::string& path, TemporaryFile& temporary);

// Flushes and closes the complete temporary file and gives it the name
// `path`: with `replace`, a file or link of that name is replaced in one
// step (a folder is not); without, the name is taken only when nothing has
// it, and commit fails with EEXIST otherwise. False (errno set) when it
// cannot; then `path` is as it was and the temporary file is gone.
bool name_temporary_file(TemporaryFile& temporary, const std::string& path, bool replace);

// Removes the temporary file, named or not.
void remove_temporary_file(TemporaryFile& temporary);

// Creates `name` for writing only when nothing has that name: no existing
// file is emptied and no link followed. Empty (errno set) when it cannot.
FileHandle create_new_file(const std::string& name);

// Puts the file `fresh` in the place of `name`: a file or a link of that
// name is replaced (never followed), a folder is not; the replaced file's
// permissions or attributes stay. False (errno set) when it cannot; then
// neither name has changed.
bool rename_replacing(const std::string& fresh, const std::string& name);

// Opens an existing entry for reading only when it is a regular file:
// a link is not followed (ELOOP), and a FIFO, a device or a folder is refused
// (EINVAL, EISDIR) without blocking or reading from it. Empty (errno set)
// otherwise.
FileHandle open_existing_regular_file(const std::string& name);

// This process's id, and whether the process `id` still runs (true when it
// cannot be told).
uint64_t current_process_id();
bool process_is_running(uint64_t id);

// Makes an interruption (SIGINT, SIGTERM, SIGHUP; on Windows a console
// Ctrl+C or close) remove the named temporary files first. Once per process;
// a handler the program installed itself is kept.
void remove_temporaries_on_interruption();

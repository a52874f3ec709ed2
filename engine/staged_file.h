// A file written under a temporary name beside its final path, that takes
// the final path only when complete: a failed or refused write never empties,
// cuts or removes the file that was there. The temporary file is always
// created anew, never through a link; the rename that ends the write replaces
// a link of the final name, it never follows it.
#pragma once

#include "engine/binary_file.h"

#include <cstdio>
#include <string>

// What a file's name gets while it is being written beside its final name.
constexpr const char* staged_file_suffix = ".part~";

// Puts the file `fresh` in the place of `name`: a file or a link of that
// name is replaced (never followed), a folder is not. False (errno set) when
// it cannot; then neither name has changed.
bool rename_replacing(const std::string& fresh, const std::string& name);

// Creates `name` for writing only when nothing has that name: no existing
// file is emptied and no link followed. Empty (errno set) when it cannot.
FileHandle create_new_file(const std::string& name);

// True when something (a file, a folder, a link, even a dangling one) has
// the name `path`.
bool entry_exists(const std::string& path);
// True when `path` is a symbolic link.
bool is_symbolic_link(const std::string& path);

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();  // a file that was not committed is removed
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the temporary file beside `path`; false (error() says why)
    // when it cannot be created.
    bool open(const std::string& path);
    bool is_open() const { return static_cast<bool>(file_); }
    const std::string& path() const { return path_; }

    // Appends to the temporary file; false (error() says why) when a write
    // failed.
    bool write(const uint8_t* data, size_t size);
    bool write_zeros(uint64_t count);

    // Closes the file and gives it its final path. With `replace` an entry
    // of that name is replaced; without, it is left and commit fails with
    // error() EEXIST. On failure the temporary file is removed.
    bool commit(bool replace);
    // Removes the temporary file.
    void discard();
    // errno of the first failure, 0 when none.
    int error() const { return error_; }

private:
    void note_failure();

    std::string path_;
    std::string temporary_;
    FileHandle file_;
    int error_ = 0;
};

// A file written before it has its final name, that takes the final path
// only when complete: a failed or refused write never empties, cuts or
// removes the file that was there. On Linux it is written unnamed in the
// output folder and linked into place (engine/file_entries.h), so a run that
// dies leaves nothing; elsewhere it has a temporary name of its own beside
// the final one, removed on every way out. The temporary file is always
// created anew, never through a link; naming it replaces a link of the final
// name, it never follows it.
#pragma once

#include "engine/binary_file.h"
#include "engine/file_entries.h"
#include "engine/temporary_names.h"

#include <cstdio>
#include <string>

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();  // a file that was not committed is removed
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the temporary file for `path`; false (error() says why)
    // when it cannot be created.
    bool open(const std::string& path);
    bool is_open() const { return static_cast<bool>(temporary_.file); }
    const std::string& path() const { return path_; }

    // Appends to the temporary file; false (error() says why) when a write
    // failed.
    bool write(const uint8_t* data, size_t size);
    bool write_zeros(uint64_t count);
    // The temporary file's stream, for an encoder that writes through stdio
    // itself (a picture); nullptr when not open. The stream stays the staged
    // file's: never closed by the caller, who reports its own write errors.
    std::FILE* stream() const { return temporary_.file.get(); }

    // Hands every byte written so far to the file system; false (error()
    // says why) when it cannot take them. What commit then has left to do
    // is to name the file.
    bool flush();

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
    TemporaryFile temporary_;
    int error_ = 0;
};

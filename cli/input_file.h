// The file hide turns into pictures, handed to the hiding engine a part at a
// time (encoder/hide_input.h): a regular file is read where the engine asks,
// into one buffer of about one part, and never held whole; what cannot be
// read by offset (standard input, a pipe) is read into memory first.
#pragma once

#include "encoder/hide_input.h"
#include "shared/file_handle.h"
#include "shared/whole_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False with a one-line reason (the path, then why) in `error`. A file
    // of more than 4 GiB - 1 bytes is refused: a set of pictures cannot hold it.
    bool open(const std::string& path, std::string& error);
    // The same for all of standard input, read into memory; `read_so_far`
    // is told the count of bytes read after each block.
    bool read_standard_input(std::string& error, const std::function<void(uint64_t)>& read_so_far);
    uint32_t size() const { return static_cast<uint32_t>(file_ ? file_size_ : memory_.size()); }

    // The engine's view of the file; valid while this InputFile is.
    HideInput input();
    // The `length` bytes from `offset`, valid until the next read; nullptr
    // when they cannot be read, with the reason in error().
    const uint8_t* read(uint32_t offset, uint32_t length);
    // Why the last read failed: one line, the path first.
    const std::string& error() const { return error_; }

private:
    bool read_into_memory(std::FILE* file, const std::string& shown, std::string& error,
                          const ReadProgress& progress = {nullptr, nullptr});
    bool read_from_file(uint64_t offset, uint8_t* out, size_t length);

    FileHandle file_;  // read where asked; empty when the bytes are in memory_
    uint64_t file_size_ = 0;
    std::vector<uint8_t> memory_;
    std::vector<uint8_t> held_;  // the stretch of file_ last read, from held_at_
    uint64_t held_at_ = 0;
    std::string path_;
    std::string error_;
};

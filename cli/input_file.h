// The file hide turns into pictures, held whole for the hiding engine: on
// Linux a read-only mapping of it (no copy, no buffer to fill), on Windows
// and for what cannot be mapped (a pipe, say) its bytes read into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False with a one-line reason (the path, then why) in `error`. A file
    // of more than 4 GiB - 1 bytes is refused: a set of pictures cannot hold it.
    bool open(const std::string& path, std::string& error);
    // The same for all of standard input, read into memory; `read_so_far`
    // is told the count of bytes read after each block.
    bool read_standard_input(std::string& error, const std::function<void(uint64_t)>& read_so_far);
    const uint8_t* data() const { return mapped_ ? mapped_ : read_.data(); }
    size_t size() const { return mapped_ ? mapped_size_ : read_.size(); }

private:
    bool read_all(const std::string& path, std::string& error);
    bool read_from(std::FILE* file, const std::string& shown, std::string& error);

    const uint8_t* mapped_ = nullptr;
    size_t mapped_size_ = 0;
    std::vector<uint8_t> read_;
};

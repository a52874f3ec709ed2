// Files of the engine, always in binary mode: checked writes over the shared
// owning FILE handle and whole-file reader.
#pragma once

#include "shared/file_handle.h"
#include "shared/whole_file.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

// Opens `name` in `mode` ("rb", "wb" or "ab"); empty on failure.
FileHandle open_binary(const char* name, const char* mode);

// Writes `size` bytes; false when the stream took fewer.
bool write_bytes(std::FILE* file, const uint8_t* data, size_t size);
// Writes `count` zero bytes; false when the stream took fewer.
bool write_zeros(std::FILE* file, uint64_t count);
// Closes the file; false when buffered bytes could not be written.
bool close_file(FileHandle& file);

// The open file's length in bytes, found by seeking to its end; its position
// is restored. None when the length cannot be had.
std::optional<uint64_t> file_length(std::FILE* file);

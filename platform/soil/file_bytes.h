// Reading a whole file into memory, in binary mode.
#pragma once

#include <cstdint>
#include <vector>

namespace soil_standin {

// Fills `bytes` with the file's content; false when it cannot be opened or
// read, or would not fit in memory (`bytes` is then empty).
bool read_file_bytes(const char* path, std::vector<uint8_t>& bytes);

}  // namespace soil_standin

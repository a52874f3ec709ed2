// Reading a whole file into memory, in binary mode. Memory grows only with
// the bytes that really arrive, a chunk at a time: no length that a seek
// claims is trusted (a directory claims a huge one, and ftell is 32 bits
// wide on Windows).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Reads the open file from its start to its end into `data`; false (data
// emptied) when it cannot be rewound or read, or would not fit in memory.
bool read_whole_file(std::FILE* file, std::vector<uint8_t>& data);

// The same for the file at `path`, opened "rb"; false when it cannot be
// opened (or `path` is nullptr). The file is never rewound, so a pipe reads.
bool read_whole_file(const char* path, std::vector<uint8_t>& data);

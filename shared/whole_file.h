// Reading a whole file into memory, in binary mode. Memory grows only with
// the bytes that really arrive, a chunk at a time: no length that a seek
// claims is trusted (a directory claims a huge one, ftell is 32 bits wide on
// Windows, and a pipe has none), and the file is never seeked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The bytes read at a time. A caller that knows a file's size can reserve
// it plus one chunk, and the reading never grows the vector.
constexpr size_t whole_file_chunk = size_t{1} << 20;

// What reading a whole file came to.
enum class FileRead {
    complete,
    failed,     // a read failed (errno tells why) or memory could not be had
    too_large,  // more than the limit arrived
};

// Reads the open file from its position to its end into `data`, which is
// emptied first and again on any outcome but complete. Stops once more than
// `most` bytes have arrived.
FileRead read_file_at_most(std::FILE* file, uint64_t most, std::vector<uint8_t>& data);

// Told the count of bytes read so far after each chunk that brought some;
// `context` is the pointer given here.
struct ReadProgress {
    void (*tell)(void* context, uint64_t read_so_far);
    void* context;
};

// read_file_at_most telling `progress` as the bytes come (a long read from a
// pipe, say). When memory could not be had, errno is ENOMEM.
FileRead read_file_at_most(std::FILE* file, uint64_t most, std::vector<uint8_t>& data,
                           const ReadProgress& progress);

// The same with no limit but memory; true when complete.
bool read_whole_file(std::FILE* file, std::vector<uint8_t>& data);

// The same for the file at `path`, opened "rb"; false when it cannot be
// opened (errno tells why) or `path` is nullptr.
bool read_whole_file(const char* path, std::vector<uint8_t>& data);

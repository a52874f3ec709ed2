// The file the hiding engine turns into pictures, read a stretch at a time:
// the engine asks for the bytes of one part, or of the stretch where it looks
// for a part's end, and never for more than one picture holds (but for a file
// stored whole, which must fit one picture anyway). Offsets and lengths in
// bytes from the start of the file.
#pragma once

#include <cstdint>

struct HideInput {
    uint32_t size = 0;  // the whole file's length
    // The `length` bytes (at least 1) from `offset` (offset + length <= size),
    // readable until the next call; nullptr when they cannot be read (the
    // reader keeps why). `context` is the pointer given below.
    const uint8_t* (*read)(void* context, uint32_t offset, uint32_t length) = nullptr;
    void* context = nullptr;
};

// An input over `size` bytes already in memory, read in place: `bytes` is
// not copied and must outlive every read.
HideInput memory_input(const uint8_t* bytes, uint32_t size);

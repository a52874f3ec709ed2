// The XXH3-64 calls behind engine/checksum.h, one set per vector unit the
// code was compiled for: checksum.cpp's with the build's own (SSE2 on
// x86-64, scalar elsewhere), checksum_avx2.cpp's with AVX2 on x86-64 Linux,
// chosen once at run time by what the processor has. A state is the set's
// own, created and freed by it.
#pragma once

#include <cstddef>
#include <cstdint>

struct ChecksumCalls {
    uint64_t (*whole)(const uint8_t* bytes, size_t size);
    void* (*create)();  // a reset state, or nullptr without memory
    void (*destroy)(void* state);
    void (*update)(void* state, const uint8_t* bytes, size_t size);
    uint64_t (*digest)(const void* state);
};

#if defined(GRAVULON_CHECKSUM_AVX2)
extern const ChecksumCalls avx2_checksum_calls;
#endif

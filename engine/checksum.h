// 64-bit checksums of stored bytes: XXH3-64 with seed 0, from Debian's
// xxhash.h compiled into this unit alone (header-only), so that every build
// (Linux, Windows, WebAssembly) computes the same values without a library;
// on x86-64 Linux with AVX2 where the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

// XXH3-64 of `size` bytes at `bytes` (nullptr allowed for size 0).
uint64_t checksum_of(const uint8_t* bytes, size_t size);

struct ChecksumCalls;

// The checksum of bytes that arrive in pieces: the same value as checksum_of
// over the pieces laid end to end. Throws std::bad_alloc when its state
// cannot be had.
class ChecksumStream {
public:
    ChecksumStream();
    ~ChecksumStream();
    ChecksumStream(const ChecksumStream&) = delete;
    ChecksumStream& operator=(const ChecksumStream&) = delete;

    void add(const uint8_t* bytes, size_t size);
    // `count` zero bytes, as a stub appends them.
    void add_zeros(uint64_t count);
    uint64_t value() const;

private:
    const ChecksumCalls* calls_;
    void* state_;  // owned, made and freed by calls_
};

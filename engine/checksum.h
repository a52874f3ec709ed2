// 64-bit checksums of stored bytes: XXH3-64 with seed 0, from Debian's
// xxhash.h compiled into this unit alone (header-only), so that every build
// (Linux, Windows, WebAssembly) computes the same values without a library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// XXH3-64 of `size` bytes at `bytes` (nullptr allowed for size 0).
uint64_t checksum_of(const uint8_t* bytes, size_t size);

// The checksum of bytes that arrive in pieces: the same value as checksum_of
// over the pieces laid end to end.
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
    struct State;
    std::unique_ptr<State> state_;
};

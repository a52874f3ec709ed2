#include "engine/checksum.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

struct ChecksumStream::State {
    XXH3_state_t xxh3;
};

uint64_t checksum_of(const uint8_t* bytes, size_t size) { return XXH3_64bits(bytes, size); }

ChecksumStream::ChecksumStream() : state_(new State)
{
    XXH3_INITSTATE(&state_->xxh3);
    XXH3_64bits_reset(&state_->xxh3);
}

ChecksumStream::~ChecksumStream() = default;

void ChecksumStream::add(const uint8_t* bytes, size_t size)
{
    if (size > 0)
        XXH3_64bits_update(&state_->xxh3, bytes, size);
}

void ChecksumStream::add_zeros(uint64_t count)
{
    static const uint8_t zeros[4096] = {};
    while (count > 0) {
        const size_t piece = count < sizeof zeros ? static_cast<size_t>(count) : sizeof zeros;
        XXH3_64bits_update(&state_->xxh3, zeros, piece);
        count -= piece;
    }
}

uint64_t ChecksumStream::value() const { return XXH3_64bits_digest(&state_->xxh3); }

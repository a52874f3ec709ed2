/*
 * Computes checksums through a table of calls chosen by processor. A stream keeps the table that
 * created its state, because only that table may update, digest or free it.
 */
#include "engine/checksum.h"

#include "engine/xxh3_calls_body.h"

#include <new>

namespace {

const ChecksumCalls& own_calls = compiled_calls;

// The same values either way; AVX2 takes about half the instructions.
const ChecksumCalls& chosen_calls()
{
#if defined(GRAVULON_CHECKSUM_AVX2)
    // A static local, so the processor is asked once, on the first call.
    static const ChecksumCalls& chosen =
        __builtin_cpu_supports("avx2") ? avx2_checksum_calls : own_calls;
    return chosen;
#else
    return own_calls;
#endif
}

}  // namespace

uint64_t checksum_of(const uint8_t* bytes, size_t size)
{
    return chosen_calls().whole(bytes, size);
}

ChecksumStream::ChecksumStream() : calls_(&chosen_calls()), state_(calls_->create())
{
    // Throwing here skips the destructor, so destroy is not called on a null state.
    if (!state_)
        throw std::bad_alloc();
}

ChecksumStream::~ChecksumStream() { calls_->destroy(state_); }

void ChecksumStream::add(const uint8_t* bytes, size_t size)
{
    if (size > 0)
        calls_->update(state_, bytes, size);
}

void ChecksumStream::add_zeros(uint64_t count)
{
    static const uint8_t zeros[4096] = {};
    while (count > 0) {
        // For example, 10000 zeros go in as 4096, 4096 and 1808.
        const size_t piece = count < sizeof zeros ? static_cast<size_t>(count) : sizeof zeros;
        calls_->update(state_, zeros, piece);
        count -= piece;
    }
}

uint64_t ChecksumStream::value() const { return calls_->digest(state_); }

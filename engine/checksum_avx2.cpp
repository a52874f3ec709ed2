// XXH3 compiled for AVX2 (this file alone is built with -mavx2, which XXH3
// takes as its vector unit), called only where the processor has it
// (checksum.cpp). Everything here is internal to this file, so no code
// compiled for AVX2 is shared with the rest.
#include "engine/checksum_calls.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

uint64_t whole(const uint8_t* bytes, size_t size) { return XXH3_64bits(bytes, size); }

void* create()
{
    XXH3_state_t* state = XXH3_createState();
    if (state)
        XXH3_64bits_reset(state);
    return state;
}

void destroy(void* state) { XXH3_freeState(static_cast<XXH3_state_t*>(state)); }

void update(void* state, const uint8_t* bytes, size_t size)
{
    XXH3_64bits_update(static_cast<XXH3_state_t*>(state), bytes, size);
}

uint64_t digest(const void* state)
{
    return XXH3_64bits_digest(static_cast<const XXH3_state_t*>(state));
}

}  // namespace

const ChecksumCalls avx2_checksum_calls = {&whole, &create, &destroy, &update, &digest};

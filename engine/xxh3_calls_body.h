// The body of one set of XXH3-64 calls (engine/checksum_calls.h), included
// by checksum.cpp and by checksum_avx2.cpp alone. The two are compiled with
// different target flags (the build's own, and -mavx2), so each must hold
// its own copy of XXH3: one body text included twice gives both copies
// without writing them twice. Everything is internal to the including file,
// so no code compiled for AVX2 is shared with the rest.
#pragma once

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

// This file's set of calls, compiled for its own target.
constexpr ChecksumCalls compiled_calls = {&whole, &create, &destroy, &update, &digest};

}  // namespace

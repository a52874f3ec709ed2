// XXH3 compiled for AVX2 (this file alone is built with -mavx2, which XXH3
// takes as its vector unit), called only where the processor has it
// (checksum.cpp). The calls' body is checksum.cpp's, included here so that
// it is compiled a second time for AVX2; it stays internal to this file, so
// no code compiled for AVX2 is shared with the rest.
#include "engine/xxh3_calls_body.h"

const ChecksumCalls avx2_checksum_calls = compiled_calls;

/*
 * Fills the grain from the process's rand() sequence, so other rand() calls change which bytes
 * come out.
 */
#include "display/noise.h"

#include <cstdlib>

int32_t random_int(int32_t low, int32_t high) { return low + std::rand() % (high - low); }

std::vector<uint8_t> make_noise_bytes()
{
    std::vector<uint8_t> bytes(noise_width * noise_height);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random_int(170, 255));
    return bytes;
}

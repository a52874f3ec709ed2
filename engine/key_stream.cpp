/*
 * Shifts bytes by a repeating key whose text and position live in one file-wide stream. Seeding
 * puts the position at 0, so deciphering undoes enciphering only when both start from the same
 * seed and handle the bytes in the same order.
 */
#include "engine/key_stream.h"

#include "home_key_config.h"

#include <cstring>
#include <vector>

namespace {

struct KeyStream {
    std::vector<uint8_t> key;  // the seed text and its terminating zero; empty when reset
    uint32_t length = 0;       // characters of the key, terminator not counted
    uint32_t position = 0;     // 0 .. length inclusive
};

KeyStream stream;

}  // namespace

void key_stream_reset()
{
    // Swapping with an empty vector also releases the memory, which clear() would keep.
    std::vector<uint8_t>().swap(stream.key);
    stream.length = 0;
    stream.position = 0;
}

void key_stream_seed(const char* text)
{
    key_stream_reset();
    const size_t length = std::strlen(text);
    // The zero is copied too, so an empty text gives a one-byte key, not the empty state.
    stream.key.assign(text, text + length + 1);
    stream.length = static_cast<uint32_t>(length);
}

void key_stream_seed_home() { key_stream_seed(home_key()); }

const char* home_key() { return gravulon_config::home_key; }

uint8_t key_stream_byte()
{
    if (stream.key.empty())
        return 0;
    return stream.key[stream.position];
}

void key_stream_advance()
{
    if (stream.key.empty())
        return;
    // With length 7 the position runs from 0 to 7 and then returns to 0, a period of 8 bytes.
    stream.position = stream.position + 1 > stream.length ? 0 : stream.position + 1;
}

uint8_t encipher_byte(uint8_t b)
{
    // The cast wraps mod 256: 5 minus key byte 65 gives 196, and 196 plus 65 gives 5 again.
    const uint8_t out = static_cast<uint8_t>(b - key_stream_byte());
    key_stream_advance();
    return out;
}

uint8_t decipher_byte(uint8_t b)
{
    const uint8_t out = static_cast<uint8_t>(b + key_stream_byte());
    key_stream_advance();
    return out;
}

void encipher_bytes(uint8_t* data, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        data[i] = encipher_byte(data[i]);
}

void decipher_bytes(uint8_t* data, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        data[i] = decipher_byte(data[i]);
}

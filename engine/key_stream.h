// The one repeating-key byte cipher of the system, a single process-wide
// stream: enciphering subtracts the current key byte (mod 256), deciphering
// adds it, and every byte moves the stream on by one key position. The key's
// terminating zero is part of the period (length + 1), so every byte that
// meets it passes unchanged. The stream owns a copy of its key.
// One thread only: each user seeds, then runs its bytes, inside one handler.
#pragma once

#include <cstdint>

void key_stream_reset();
void key_stream_seed(const char* text);
// Seeds with the home key, the build's 7-character constant.
void key_stream_seed_home();
// The home key as a zero-terminated text.
const char* home_key();

// In the empty state (never seeded, or reset) the key byte is 0: bytes pass
// unchanged and the position stays at 0.
uint8_t key_stream_byte();
void key_stream_advance();

uint8_t encipher_byte(uint8_t b);
uint8_t decipher_byte(uint8_t b);
void encipher_bytes(uint8_t* data, uint32_t count);
void decipher_bytes(uint8_t* data, uint32_t count);

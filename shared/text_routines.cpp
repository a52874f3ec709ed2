#include "shared/text_routines.h"

#include <cstdlib>
#include <cstring>

char* text_append(char* text, const char* addition)
{
    const size_t a = std::strlen(addition);
    const size_t b = text ? std::strlen(text) : 0;
    char* grown = static_cast<char*>(std::realloc(text, a + b + 1));
    if (!grown) {
        std::free(text);
        return nullptr;
    }
    std::memcpy(grown + b, addition, a + 1);
    return grown;
}

// Digit for remainder r sits at 35 + r, so r and -r give the same character:
// a negative value converts without ever being negated, and INT32_MIN works.
static const char digit_string[] =
    "zyxwvutsrqponmlkjihgfedcba9876543210123456789abcdefghijklmnopqrstuvwxyz";

static void reverse_in_place(char* first, char* last)
{
    while (first < last) {
        const char c = *first;
        *first++ = *last;
        *last-- = c;
    }
}

char* int_to_text(int32_t value, char* buffer, int base)
{
    if (base < 2 || base > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    char* out = buffer;
    int32_t last_divided;
    do {
        last_divided = value;
        const int32_t quotient = value / base;  // truncates toward zero
        const int32_t remainder = value - quotient * base;
        *out++ = digit_string[35 + remainder];
        value = quotient;
    } while (value != 0);
    if (last_divided < 0)
        *out++ = '-';
    *out = '\0';
    reverse_in_place(buffer, out - 1);
    return buffer;
}

/*
 * Fills a message's placeholders in one pass, so a "%s" inside a value stays as it is.
 */
#include "cli/translation.h"

#include <cctype>
#include <vector>

std::string filled(const char* format, std::initializer_list<std::string> values)
{
    const std::vector<std::string> given(values);
    std::string out;
    size_t next = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            ++p;
            continue;
        }
        // "%s" or "%N$s".
        const char* q = p + 1;
        size_t position = 0;
        while (std::isdigit(static_cast<unsigned char>(*q)))
            position = position * 10 + static_cast<size_t>(*q++ - '0');
        const bool numbered = q > p + 1 && *q == '$';
        if (numbered)
            ++q;
        if (!numbered)
            q = p + 1;
        const size_t index = numbered ? position - 1 : next;
        // An unknown, zero or too high placeholder is not an error: its percent sign is copied and
        // the rest follows as plain text. "%2$s" takes the second value without moving next.
        if (*q != 's' || (numbered && position == 0) || index >= given.size()) {
            out += *p;
            continue;
        }
        if (!numbered)
            ++next;
        out += given[index];
        p = q;
    }
    return out;
}

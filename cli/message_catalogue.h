// A compiled message catalogue (the .mo file msgfmt makes of po/fr.po) read
// in place: the Windows tool's messages, without libintl. Layout, all words
// little-endian 32-bit: magic 0x950412DE at 0, the string count N at 8, the
// offsets of the English and the translated tables at 12 and 16; each table
// holds N (length, offset) pairs, the English ones sorted by byte value. A
// message with a plural is "singular\0plural", its translation the forms
// one after another, each ended by a NUL.
#pragma once

#include <cstddef>
#include <cstdint>

class MessageCatalogue {
public:
    // Reads the catalogue at `bytes`, which must outlive this object; false
    // (and an empty catalogue) when it is not one.
    bool read(const uint8_t* bytes, size_t size);

    // The translation of `message`, nullptr when there is none. `form` picks
    // a plural form (0 for a message without plural).
    const char* find(const char* message, unsigned form = 0) const;

private:
    struct Entry {
        const char* text;
        uint32_t length;
    };
    Entry entry(uint32_t table, uint32_t i) const;
    bool entries_fit(uint32_t table) const;

    const uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
    uint32_t count_ = 0;
    uint32_t english_ = 0;
    uint32_t translated_ = 0;
};

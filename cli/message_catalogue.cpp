#include "cli/message_catalogue.h"

#include "shared/little_endian.h"

#include <cstring>

namespace {

constexpr uint32_t mo_magic = 0x950412DE;
constexpr size_t mo_header_size = 28;

}  // namespace

bool MessageCatalogue::read(const uint8_t* bytes, size_t size)
{
    *this = MessageCatalogue();
    if (!bytes || size < mo_header_size || read_u32le(bytes) != mo_magic)
        return false;
    bytes_ = bytes;
    size_ = size;
    count_ = read_u32le(bytes + 8);
    english_ = read_u32le(bytes + 12);
    translated_ = read_u32le(bytes + 16);
    if (entries_fit(english_) && entries_fit(translated_))
        return true;
    *this = MessageCatalogue();
    return false;
}

// Every pair of the table, and the string each points at with its NUL, lie
// inside the catalogue.
bool MessageCatalogue::entries_fit(uint32_t table) const
{
    if (table > size_ || count_ > (size_ - table) / 8)
        return false;
    for (uint32_t i = 0; i < count_; ++i) {
        const uint32_t length = read_u32le(bytes_ + table + 8 * i);
        const uint32_t offset = read_u32le(bytes_ + table + 8 * i + 4);
        if (offset > size_ || length >= size_ - offset || bytes_[offset + length] != 0)
            return false;
    }
    return true;
}

MessageCatalogue::Entry MessageCatalogue::entry(uint32_t table, uint32_t i) const
{
    const uint8_t* pair = bytes_ + table + 8 * i;
    return {reinterpret_cast<const char*>(bytes_ + read_u32le(pair + 4)), read_u32le(pair)};
}

const char* MessageCatalogue::find(const char* message, unsigned form) const
{
    uint32_t low = 0, high = count_;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        // strcmp stops at the NUL after a singular, so a message with a
        // plural is found by its singular.
        const int order = std::strcmp(message, entry(english_, middle).text);
        if (order < 0) {
            high = middle;
        } else if (order > 0) {
            low = middle + 1;
        } else {
            const Entry forms = entry(translated_, middle);
            const char* text = forms.text;
            const char* end = forms.text + forms.length;
            for (unsigned k = 0; k < form && text < end; ++k)
                text += std::strlen(text) + 1;
            return text < end ? text : nullptr;
        }
    }
    return nullptr;
}

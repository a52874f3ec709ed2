/*
 * Compares what a check block states with the bytes at hand, in two stages. check_stored_payload
 * tests one rect's payload before deciphering; FileVerdict then gathers header, payload and stub
 * of each rect and compares only in outcome. Rects must be added in file order, since the checksum
 * depends on it.
 */
#include "engine/check_verdict.h"

#include "engine/known_headers.h"

RectCheck rect_check(const FoundRect& rect)
{
    const CheckBlockResult read = read_check_block(rect);
    return {read.read, read.block};
}

CheckOutcome check_stored_payload(const FoundRect& rect, const RectCheck& check)
{
    if (check.read == CheckBlockRead::absent)
        return CheckOutcome::unchecked;
    if (check.read == CheckBlockRead::malformed)
        return CheckOutcome::damaged;
    // Summed in 64 bits, so large header fields cannot wrap round to a small end and pass the
    // bounds test.
    const uint64_t end = uint64_t{rect.header.data_offset} + rect.header.file_size;
    if (end > rect.bytes.size())
        return CheckOutcome::damaged;
    const uint64_t sum =
        checksum_of(rect.bytes.data() + rect.header.data_offset, rect.header.file_size);
    return sum == check.block.payload_checksum ? CheckOutcome::ok : CheckOutcome::damaged;
}

std::optional<std::string> checked_name(const RectCheck& check)
{
    if (check.read != CheckBlockRead::valid || check.block.name.empty())
        return std::nullopt;
    return check.block.name;
}

void name_from_check_block(FoundRect& rect)
{
    const auto name = checked_name(rect_check(rect));
    // Both names are set on each call, so none from an earlier call stays behind.
    rect.names.in_block = name ? *name : std::string();
    rect.names.checked = name ? output_name_for(*name) : std::string();
}

// Only a valid block arms the file check. With a malformed one outcome says unchecked, and the
// damage is reported by check_stored_payload.
FileVerdict::FileVerdict(const RectCheck& first)
    : checked_(first.read == CheckBlockRead::valid), block_(first.block)
{
}

void FileVerdict::add_known_header(const RectHeader& h)
{
    // These bytes come from the known-header table, not the payload, and begin the rect's output,
    // so they are added before it.
    if (h.flags & KNOW_HEADER) {
        if (const KnownHeader* known = find_known_header(params_high(h.params))) {
            sum_.add(known->bytes, known->length);
            size_ += known->length;
        }
    }
}

void FileVerdict::add(const FoundRect& rect)
{
    const RectHeader& h = rect.header;
    add_known_header(h);
    const uint64_t end = uint64_t{h.data_offset} + h.file_size;
    if (end <= rect.bytes.size()) {
        sum_.add(rect.bytes.data() + h.data_offset, h.file_size);
        size_ += h.file_size;
    }
    sum_.add_zeros(h.stub_size);
    size_ += h.stub_size;
}

CheckOutcome FileVerdict::outcome(bool enciphered) const
{
    if (!checked_)
        return CheckOutcome::unchecked;
    if (size_ == block_.file_size && sum_.value() == block_.file_checksum)
        return CheckOutcome::ok;
    // Blaming the password presumes that each rect's stored payload has already passed
    // check_stored_payload.
    return enciphered ? CheckOutcome::wrong_password : CheckOutcome::damaged;
}

#include "engine/check_verdict.h"

#include "engine/known_headers.h"
#include "engine/payload_decoding.h"

#include <algorithm>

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
    rect.names.in_block = name ? *name : std::string();
    rect.names.checked = name ? output_name_for(*name) : std::string();
}

FileVerdict::FileVerdict(const RectCheck& first)
    : checked_(first.read == CheckBlockRead::valid), block_(first.block)
{
}

void FileVerdict::add_known_header(const RectHeader& h)
{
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
    return enciphered ? CheckOutcome::wrong_password : CheckOutcome::damaged;
}

std::vector<uint32_t> missing_parts(const std::vector<uint32_t>& found, uint32_t count)
{
    std::vector<uint32_t> sorted = found;
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint32_t> missing;
    for (uint32_t part = 0; part < count; ++part)
        if (!std::binary_search(sorted.begin(), sorted.end(), part))
            missing.push_back(part);
    return missing;
}

namespace {

uint16_t part_number(const FoundRect& rect) { return params_low(rect.header.params); }

// The password step of extraction; false when the rect needs a password
// and there is none.
bool decipher(FoundRect& rect, const char* password)
{
    if (rect.header.flags & CRYPTED) {
        if (!password)
            return false;
        decipher_with_password(&rect, password);
    }
    if (rect.header.flags & KR404_CRYPTED)
        decipher_with_home_key(&rect);
    return true;
}

// Named by the rect's block, else by its stored name.
CheckedFile named_file(const FoundRect& rect)
{
    CheckedFile file;
    file.name_in_utf8 = !rect.names.in_block.empty();
    file.name = file.name_in_utf8 ? rect.names.in_block : rect.names.stored;
    return file;
}

CheckedFile check_single(FoundRect& rect)
{
    CheckedFile file;
    if (rect.header.flags & HIDED) {
        if (!unhide_payload(&rect).ok()) {
            file = named_file(rect);
            file.outcome = CheckOutcome::damaged;
            return file;
        }
    }
    const RectCheck check = rect_check(rect);
    file = named_file(rect);
    file.outcome = check_stored_payload(rect, check);
    return file;
}

// Deciphers and checks one single rect whose payload held.
CheckOutcome check_single_file(FoundRect& rect, const RectCheck& check, const char* password)
{
    const bool enciphered = (rect.header.flags & CRYPTED) && !(rect.header.flags & FORCE);
    if (!(rect.header.flags & FORCE) && !decipher(rect, password))
        return CheckOutcome::no_password;
    FileVerdict verdict(check);
    verdict.add(rect);
    return verdict.outcome(enciphered);
}

// The first rect of each part number of the split file `stored`, by part.
std::vector<FoundRect*> parts_of(FoundRectList& rects, const std::string& stored,
                                 std::vector<uint32_t>& found)
{
    std::vector<FoundRect*> parts;
    for (uint32_t i = 0; i < rects.size(); ++i) {
        FoundRect& q = rects[i];
        if (!(q.header.flags & PARTED_FILE) || !(q.header.flags & VERSION_1) ||
            q.names.stored != stored)
            continue;
        const uint16_t part = part_number(q);
        if (part >= parts.size())
            parts.resize(part + 1u, nullptr);
        if (!parts[part]) {
            parts[part] = &q;
            found.push_back(part);
        }
    }
    return parts;
}

// A split file: every part there (by the count a block gives, else up to
// the highest part found), every payload intact, then the whole file.
CheckedFile check_parted(FoundRectList& rects, const std::string& stored, const char* password)
{
    std::vector<uint32_t> found;
    const std::vector<FoundRect*> parts = parts_of(rects, stored, found);
    RectCheck check;
    const FoundRect* checking = nullptr;  // the part whose block holds
    for (const FoundRect* part : parts) {
        if (part && check.read != CheckBlockRead::valid) {
            check = rect_check(*part);
            if (check.read == CheckBlockRead::valid)
                checking = part;
        }
    }
    // Named by that part's block, else after part 0, or the first part there
    // is when it is missing (every part has the stored name).
    const FoundRect* named = checking ? checking : parts[0];
    for (size_t k = 0; !named; ++k)
        named = parts[k];
    CheckedFile file = named_file(*named);
    const uint32_t count = check.read == CheckBlockRead::valid
                               ? check.block.part_count
                               : static_cast<uint32_t>(parts.size());
    file.missing = missing_parts(found, count);
    if (!file.missing.empty()) {
        file.outcome = CheckOutcome::parts_missing;
        return file;
    }
    for (FoundRect* part : parts) {
        if (check_stored_payload(*part, rect_check(*part)) == CheckOutcome::damaged) {
            file.outcome = CheckOutcome::damaged;
            return file;
        }
    }
    FileVerdict verdict(check);
    bool enciphered = false;
    for (FoundRect* part : parts) {
        enciphered = enciphered || (part->header.flags & CRYPTED);
        if (!decipher(*part, password)) {
            file.outcome = CheckOutcome::no_password;
            return file;
        }
        verdict.add(*part);
    }
    file.outcome = verdict.outcome(enciphered);
    return file;
}

}  // namespace

std::vector<CheckedFile> check_found_rects(FoundRectList& rects, const char* password)
{
    if (password && !*password)
        password = nullptr;
    std::vector<CheckedFile> files;
    std::vector<std::string> split_names;  // split files already checked
    for (uint32_t i = 0; i < rects.size(); ++i) {
        FoundRect& rect = rects[i];
        if (!(rect.header.flags & VERSION_1))
            continue;
        if ((rect.header.flags & PARTED_FILE) && !(rect.header.flags & (HIDED | FORCE))) {
            const std::string& stored = rect.names.stored;
            if (std::find(split_names.begin(), split_names.end(), stored) != split_names.end())
                continue;
            split_names.push_back(stored);
            files.push_back(check_parted(rects, stored, password));
            continue;
        }
        CheckedFile file = check_single(rect);
        if (file.outcome != CheckOutcome::damaged)
            file.outcome = check_single_file(rect, rect_check(rect), password);
        files.push_back(file);
    }
    return files;
}

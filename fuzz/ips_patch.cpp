// IPS patches arrive inside pictures and are applied to a file of the user's:
// any patch against any target must leave the target either patched and
// whole or exactly as it was, and never read past the patch's bytes.
// Input:
//   0  options: bit 0 the target exists, bit 1 the rect's "PATCH" signature
//      was taken off as a known header, bits 4-7 how many bytes the header's
//      file_size claims beyond the patch (a lying header)
//   1  target length (2 bytes, little-endian), then the target's bytes
//   then the patch as the rect stores it, from its data_offset (80) on.
// A patch whose records would grow the target past 256 KiB is not applied:
// one 8-byte record can ask for 16 MiB, and writing that out for every input
// slowed the search to a few hundred inputs a second. The applier takes such
// records down the same lines as short ones; the unit tests grow real files.
#include "engine/ips_patch.h"
#include "engine/known_headers.h"
#include "engine/log.h"
#include "fuzz/private_directory.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const char* const target_name = "target.bin";
constexpr size_t largest_target = 256 * 1024;

uint32_t u24be(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
uint32_t u16be(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

// How large the target would grow: the records walked as the applier walks
// them, up to the end marker or a record cut short.
size_t grown_size(const std::vector<uint8_t>& patch, bool signature_taken_off)
{
    const size_t end = patch.size();
    size_t pos = signature_taken_off ? 0 : ips_header_template.size();
    size_t reach = 0;
    while (pos < end && end - pos > 5) {
        const uint8_t* record = patch.data() + pos;
        const size_t offset = u24be(record);
        const size_t size = u16be(record + 3);
        if (offset == 0x454F46)  // "EOF"
            break;
        const size_t length = size > 0 ? size : (end - pos > 8 ? u16be(record + 5) : 0);
        reach = std::max(reach, offset + length);
        pos += size > 0 ? 5 + size : 8;
    }
    return reach;
}

FoundRect patch_rect(const uint8_t* patch, size_t size, uint32_t options)
{
    FoundRect rect;
    rect.header.magic = rect_magic;
    rect.header.flags = PATCH | VERSION_1;
    if (options & 2) {
        rect.header.flags |= KNOW_HEADER;
        rect.header.params = uint32_t{known_header_ips} << 16;
    }
    rect.header.data_offset = rect_header_size;
    rect.header.file_size = static_cast<uint32_t>(size) + (options >> 4);
    rect.bytes.assign(rect_header_size, 0);
    rect.bytes.insert(rect.bytes.end(), patch, patch + size);
    return rect;
}

void check_saved_patch(const std::filesystem::path& dir, const FoundRect& rect,
                       const std::vector<uint8_t>& patch, bool sign)
{
    bool found = false;
    const std::vector<uint8_t> saved =
        fuzz_files::read_file(dir / (std::string("patch_") + target_name + ".ips"), &found);
    std::vector<uint8_t> expected;
    if (sign)
        expected.assign(ips_header_template.begin(), ips_header_template.end());
    expected.insert(expected.end(), patch.begin(), patch.end());
    if (!found || saved != expected || rect.header.file_size != patch.size())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // FUZZ_LOG=1 keeps the log on standard output, to follow one input.
    static const bool quiet =
        (std::getenv("FUZZ_LOG") || (set_log_sink(&discard_log, nullptr), true));
    (void)quiet;
    if (size < 3)
        return 0;
    const uint32_t options = data[0];
    const size_t target_size = std::min<size_t>(data[1] | data[2] << 8, size - 3);
    const std::vector<uint8_t> target(data + 3, data + 3 + target_size);
    const std::vector<uint8_t> patch(data + 3 + target_size, data + size);
    const bool has_target = options & 1;
    if (grown_size(patch, options & 2) > largest_target)
        return -1;  // not kept in the corpus either
    FoundRect rect = patch_rect(patch.data(), patch.size(), options);
    fuzz_files::in_private_directory([&](const std::filesystem::path& dir) {
        if (has_target)
            fuzz_files::write_file(dir / target_name, target.data(), target.size());
        const std::string folder_path = dir.string();
        OutputFolder folder;
        folder.path = folder_path.c_str();
        const EngineResult result = apply_ips_patch(&rect, target_name, folder);
        if (result == EngineResult::missing_input || result == EngineResult::malformed ||
            result == EngineResult::does_not_fit)
            __builtin_trap();
        bool found = false;
        const std::vector<uint8_t> after = fuzz_files::read_file(dir / target_name, &found);
        if (found != has_target)
            __builtin_trap();
        // A target is only ever grown by a patch, never cut; a refused or
        // failed patch leaves it as it was.
        if (has_target &&
            (result != EngineResult::ok ? after != target : after.size() < target.size()))
            __builtin_trap();
        if (!has_target && result == EngineResult::ok)
            check_saved_patch(dir, rect, patch, options & 2);
    });
    return 0;
}

#include "encoder/check_writing.h"

#include "encoder/payload_analysis.h"
#include "engine/check_block.h"

#include <algorithm>

void FileChecksum::add_first_part(const uint8_t* bytes, uint32_t size)
{
    if (!stamps_pe_header(bytes, size, flags_)) {
        sum_.add(bytes, size);
        return;
    }
    // A PE is longer than 64 bytes: the stamp lies inside it.
    sum_.add(bytes, pe_stamp_offset);
    sum_.add(pe_stamp, sizeof pe_stamp);
    const uint32_t rest = pe_stamp_offset + sizeof pe_stamp;
    sum_.add(bytes + rest, size - rest);
}

FileCheck file_check_for(const uint8_t* bytes, uint32_t size, uint32_t first_part_size,
                         uint16_t flags, uint32_t part_count, const std::string& name)
{
    FileChecksum sum(flags);
    sum.add_first_part(bytes, first_part_size);
    sum.add(bytes + first_part_size, size - first_part_size);
    FileCheck file;
    file.file_checksum = sum.value();
    file.file_size = size;
    file.part_count = part_count;
    file.name = name;
    return file;
}

bool write_check_block(FoundRect& rect, const FileCheck& file)
{
    const uint32_t offset = rect.header.data_offset;
    if (offset != rect_header_size + check_block_size(file.name.size()) ||
        uint64_t{offset} + rect.header.file_size > rect.bytes.size())
        return false;
    CheckBlock block;
    block.payload_checksum =
        checksum_of(rect.bytes.data() + rect.header.data_offset, rect.header.file_size);
    block.file_checksum = file.file_checksum;
    block.file_size = file.file_size;
    block.part_count = file.part_count;
    block.name = file.name;
    const std::vector<uint8_t> encoded = encode_check_block(block);
    std::copy(encoded.begin(), encoded.end(), rect.bytes.begin() + rect_header_size);
    return true;
}

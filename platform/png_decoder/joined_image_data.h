// The image data of a PNG as the one zlib stream an inflater that takes its
// input whole needs: the IDAT chunks' data joined, into a buffer of its own
// or in place in the file's own bytes. Spans point into the file (or the
// buffer) and live as long as it does.
#pragma once

#include "platform/png_decoder/png_chunks.h"

#include <cstdint>
#include <vector>

namespace png_decoder {

// The one IDAT chunk's data where it lies, or the chunks' data copied one
// after the other into `joined`. The file is not touched.
ByteSpan join_image_data(const PngLayout& layout, std::vector<uint8_t>& joined);

// The chunks' data moved down in the file, each part after the one before,
// so that the stream begins where the first IDAT chunk's data does: the
// chunk boundaries between them (CRC, length and type, and any chunk lying
// between two IDAT chunks) are overwritten as far as the stream reaches, and
// what they held is kept aside to put the file back. No second buffer of
// the data's size: a large picture does not hold its file, a copy of its
// data and its pixels at once.
class ImageDataJoinedInPlace {
public:
    // `file` holds the bytes `layout` was read from, with every chunk's
    // length and CRC checked; it must outlive this object and is not moved
    // while it lives. Throws std::bad_alloc, the file untouched, when the
    // bytes to keep cannot be held.
    ImageDataJoinedInPlace(uint8_t* file, const PngLayout& layout);
    ImageDataJoinedInPlace(const ImageDataJoinedInPlace&) = delete;
    ImageDataJoinedInPlace& operator=(const ImageDataJoinedInPlace&) = delete;

    ByteSpan stream() const { return stream_; }

    // Gives the file back the bytes it had before the join, byte for byte,
    // for a decoder that reads the chunks themselves.
    void put_back();

private:
    uint8_t* writable(const uint8_t* in_file) const { return file_ + (in_file - file_); }

    uint8_t* file_;
    const PngLayout& layout_;
    std::vector<uint8_t> covered_;  // the boundaries' bytes the stream covers, in file order
    ByteSpan stream_;
};

}  // namespace png_decoder

/*
 * Moves test pictures to and from the Windows clipboard as packed CF_DIB memory. Pictures hold RGB
 * rows from the top, while the bitmap holds blue, green, red in rows padded to four bytes, so both
 * directions swap channels and place rows through row_bytes. Each public function opens the
 * clipboard through the same retry loop and closes it again before returning.
 */
#include "tests/e2e/clipboard_picture.h"

#include <windows.h>

#include <cstring>

namespace {

// Another program may hold the clipboard open for the length of one of its
// commands.
bool open_clipboard()
{
    // Up to 500 tries with 20 ms between them, so about ten seconds before giving up.
    for (int i = 0; i < 500; ++i) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(20);
    }
    return false;
}

// DIB rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes, stored as
// 16.
size_t row_bytes(int width, int bits) { return (size_t(width) * bits / 8 + 3) / 4 * 4; }

// Reads a packed DIB (header, no colour table for 24/32 bits, pixels).
TestPicture decode_dib(const uint8_t* dib, size_t size)
{
    TestPicture picture;
    if (size < sizeof(BITMAPINFOHEADER))
        return picture;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    const int bits = header.biBitCount;
    // A positive height means the bottom row is stored first, a negative one the top row.
    const bool bottom_up = header.biHeight > 0;
    const int width = header.biWidth, height = bottom_up ? header.biHeight : -header.biHeight;
    size_t offset = header.biSize;
    // Three 4-byte channel masks follow the 40-byte header, moving the pixels to offset 52.
    if (header.biCompression == BI_BITFIELDS)
        offset += 12;
    // Checked before any pixel is read. The block may be larger than needed, as GlobalSize can
    // report more than was asked for.
    if ((bits != 24 && bits != 32) || width <= 0 || height <= 0 ||
        offset + row_bytes(width, bits) * height > size)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row =
            dib + offset + row_bytes(width, bits) * (bottom_up ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            // Steps 3 or 4 bytes; a fourth byte is ignored.
            const uint8_t* px = row + size_t(x) * bits / 8;
            uint8_t* out = &picture.rgb[(size_t(y) * width + x) * 3];
            out[0] = px[2];
            out[1] = px[1];
            out[2] = px[0];
        }
    }
    return picture;
}

}  // namespace

bool put_on_clipboard(const TestPicture& picture)
{
    const size_t stride = row_bytes(picture.width, 24);
    const size_t size = sizeof(BITMAPINFOHEADER) + stride * picture.height;
    // The clipboard needs movable global memory. It is filled before the clipboard is opened, so
    // other programs are locked out only briefly.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return false;
    auto* dib = static_cast<uint8_t*>(GlobalLock(memory));
    // Also zeroes the row padding, which the pixel loop leaves untouched.
    std::memset(dib, 0, size);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = picture.width;
    header.biHeight = picture.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(stride * picture.height);
    std::memcpy(dib, &header, sizeof header);
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = dib + sizeof header + stride * (picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* in = &picture.rgb[(size_t(y) * picture.width + x) * 3];
            row[3 * x] = in[2];
            row[3 * x + 1] = in[1];
            row[3 * x + 2] = in[0];
        }
    }
    GlobalUnlock(memory);
    if (!open_clipboard()) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_DIB, memory) != nullptr;
    CloseClipboard();
    // On success the system owns the block and it must not be freed here; after a failure it is
    // still ours.
    if (!put)
        GlobalFree(memory);
    return put;
}

TestPicture picture_on_clipboard()
{
    TestPicture picture;
    if (!open_clipboard())
        return picture;
    // The handle stays the clipboard's, so it is not freed, and the pixels are copied out before
    // closing.
    if (HANDLE memory = GetClipboardData(CF_DIB)) {
        if (const void* dib = GlobalLock(memory)) {
            picture = decode_dib(static_cast<const uint8_t*>(dib), GlobalSize(memory));
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    return picture;
}

void empty_clipboard()
{
    if (open_clipboard()) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// Command 406: the clipboard bitmap, read as 32-bit top-down pixels; without
// a bitmap, the registered format "PNG" (what Wine offers for an X clipboard
// holding only image/png, and what browsers add beside their bitmap), decoded
// by the image library. The clipboard stays open, and unchanged, for the
// whole command. The files go into the folder the program started in.
#include "app/image_sources.h"

#include "app/extraction_folder.h"
#include "app/extraction_report.h"
#include "app/main_dialog.h"
#include "app/pixel_conversion.h"
#include "display/frame_renderer.h"
#include "display/picture_texture.h"
#include "engine/extract_rects.h"
#include "platform/soil/SOIL.h"
#include "platform/win32/handle_owners.h"
#include "shared/status_texts.h"

#include <climits>
#include <cstring>

namespace {

// Declared only after OpenClipboard has succeeded, so that every later return closes the clipboard
// exactly once.
struct OpenClipboardGuard {
    ~OpenClipboardGuard() { CloseClipboard(); }
};

struct ClipboardPicture {
    // Null marks failure; width and height are set only together with a buffer.
    HeapBuffer<uint8_t> rgb;
    LONG width = 0;
    LONG height = 0;
};

// At 32 bits a row is a multiple of four bytes and so has no padding: a 5-pixel row takes 20
// bytes, and width * height * 4 is the exact buffer size.
BITMAPINFOHEADER top_down_request(const BITMAP& bitmap)
{
    BITMAPINFOHEADER header;
    std::memset(&header, 0, sizeof header);
    header.biSize = sizeof header;
    header.biWidth = bitmap.bmWidth;
    header.biHeight = -bitmap.bmHeight;  // negative: top row first
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return header;
}

// Fetches the pixels and converts them; on failure the status says why and
// the picture holds no buffer.
ClipboardPicture read_clipboard_picture(HWND dialog, HBITMAP bitmap, const BITMAP& info)
{
    ClipboardPicture picture;
    MemoryDc memory(CreateCompatibleDC(nullptr));
    if (!memory) {
        set_status(dialog, status_texts::clipboard_not_convertible);
        return picture;
    }
    const SelectionGuard selected(memory.get(), bitmap);
    BITMAPINFOHEADER request = top_down_request(info);
    const size_t pixel_bytes = pixel_buffer_size(info.bmWidth, info.bmHeight, 4);
    const size_t rgb_bytes = pixel_buffer_size(info.bmWidth, info.bmHeight, 3);
    HeapBuffer<uint8_t> pixels(
        static_cast<uint8_t*>(pixel_bytes ? std::malloc(pixel_bytes) : nullptr));
    if (!pixels) {
        set_status(dialog,
                   pixel_bytes ? status_texts::out_of_memory : status_texts::clipboard_unreadable);
        return picture;
    }
    if (GetDIBits(memory.get(), bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.get(),
                  reinterpret_cast<BITMAPINFO*>(&request), DIB_RGB_COLORS) == 0) {
        set_status(dialog, status_texts::clipboard_unreadable);
        return picture;
    }
    picture.rgb.reset(static_cast<uint8_t*>(std::malloc(rgb_bytes)));
    if (!picture.rgb) {
        set_status(dialog, status_texts::out_of_memory);
        return picture;
    }
    set_status(dialog, status_texts::converting_pixels);
    convert_bgrx_to_rgb(pixels.get(), picture.rgb.get(),
                        static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    picture.width = info.bmWidth;
    picture.height = info.bmHeight;
    return picture;
}

ClipboardPicture read_bitmap_picture(HWND dialog)
{
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info;
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) == 0) {
        set_status(dialog, status_texts::clipboard_no_access);
        return ClipboardPicture();
    }
    return read_clipboard_picture(dialog, bitmap, info);
}

// The bytes of a PNG file, decoded to RGB by the hardened decoders; a file
// they refuse is reported as data that could not be had.
ClipboardPicture read_png_picture(HWND dialog, UINT png_format)
{
    ClipboardPicture picture;
    HANDLE data = GetClipboardData(png_format);
    if (!data) {
        set_status(dialog, status_texts::clipboard_no_access);
        return picture;
    }
    const SIZE_T size = GlobalSize(data);
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(data));
    if (!bytes || size == 0 || size > INT_MAX) {
        if (bytes)
            GlobalUnlock(data);
        set_status(dialog, status_texts::clipboard_unreadable);
        return picture;
    }
    set_status(dialog, status_texts::converting_pixels);
    int width = 0, height = 0, channels = 0;
    picture.rgb.reset(SOIL_load_image_from_memory(bytes, static_cast<int>(size), &width, &height,
                                                  &channels, SOIL_LOAD_RGB));
    GlobalUnlock(data);
    if (!picture.rgb) {
        set_status(dialog, status_texts::clipboard_unreadable);
        return picture;
    }
    picture.width = width;
    picture.height = height;
    return picture;
}

void extract_picture(HWND dialog, const ClipboardPicture& picture)
{
    set_status(dialog, status_texts::extracting_clipboard);
    const unsigned texture =
        SOIL_create_OGL_texture(picture.rgb.get(), picture.width, picture.height, 3,
                                display_picture_texture(), picture_texture_flags);
    display_set_picture(picture.width, picture.height, texture);
    PasswordField password = read_password(dialog);
    if (password.out_of_memory) {
        set_status(dialog, status_texts::out_of_memory);
        return;
    }
    // The open-file dialog may have moved the current folder since start-up.
    if (!enter_start_folder()) {
        set_status(dialog, status_texts::start_folder_gone);
        return;
    }
    set_status(dialog, status_texts::extraction_starts);
    log_output_folder();
    const ExtractionReport report = extract_rects_report(
        picture.rgb.get(), static_cast<uint32_t>(picture.width),
        static_cast<uint32_t>(picture.height), password.text.get(), current_folder());
    report_extraction(dialog, report, password.text != nullptr, nullptr);
}

}  // namespace

void extract_from_clipboard(HWND dialog)
{
    const UINT png_format = RegisterClipboardFormatA("PNG");
    const bool has_bitmap = IsClipboardFormatAvailable(CF_BITMAP);
    if (!has_bitmap && (png_format == 0 || !IsClipboardFormatAvailable(png_format))) {
        set_status(dialog, status_texts::no_clipboard_picture);
        return;
    }
    if (!OpenClipboard(dialog)) {
        set_status(dialog, status_texts::clipboard_no_access);
        return;
    }
    OpenClipboardGuard close_at_end;
    const ClipboardPicture picture =
        has_bitmap ? read_bitmap_picture(dialog) : read_png_picture(dialog, png_format);
    if (picture.rgb)
        extract_picture(dialog, picture);
}

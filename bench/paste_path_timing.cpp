// Timing harness, run under Wine: the whole paste command (" Coller !" of the
// real main dialog: clipboard, GetDIBits, conversion, texture, extraction,
// report) on a 3840 x 2160 capture with 20 rects, against extract_rects alone
// on the same RGB pixels. Both write the 20 files into a scratch folder.
// Prints the medians and their ratio.
#include "app/main_dialog.h"
#include "app/pixel_conversion.h"
#include "bench/paste_capture.h"
#include "engine/extract_rects.h"
#include "engine/log.h"
#include "platform/soil/SOIL.h"
#include "shared/resource_ids.h"
#include "tests/soil/hidden_gl_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An odd number, so that the median is a measured run and not a mean of two.
constexpr int rounds = 15;

double now_ms()
{
    // The counter's frequency does not change while the system runs, so one query serves all
    // calls.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * double(t.QuadPart) / double(frequency.QuadPart);
}

struct Timing {
    double median;
    double fastest;  // the least disturbed run, on a busy machine the steadier figure
};

// Runs the step once untimed, to take first-use costs out of the figures, then times it for the
// given rounds. A GL context must be current, because glFinish is called after every timed run.
template <typename Step>
Timing time_ms(Step step)
{
    std::vector<double> times;
    step();
    for (int i = 0; i < rounds; ++i) {
        const double start = now_ms();
        step();
        // GL may queue work and return early. Waiting here charges a texture upload to the step
        // that caused it.
        glFinish();
        times.push_back(now_ms() - start);
    }
    std::sort(times.begin(), times.end());
    // With 15 sorted times, index 7 has seven runs on either side.
    return {times[times.size() / 2], times.front()};
}

// Places the picture on the clipboard as a 32-bit DIB: a header followed directly by the pixels,
// with no colour table and no row padding.
bool put_on_clipboard(HWND owner, const TestPicture& p)
{
    const size_t pixels = size_t(p.width) * size_t(p.height);
    // The clipboard requires movable memory. For 3840 x 2160 the pixels take 33177600 bytes after
    // the header.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixels * 4);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
    std::memset(header, 0, sizeof *header);
    header->biSize = sizeof *header;
    header->biWidth = p.width;
    // A negative height marks the rows as stored top to bottom, which is the order of p.rgb.
    header->biHeight = -p.height;
    header->biPlanes = 1;
    header->biBitCount = 32;
    auto* out = reinterpret_cast<uint8_t*>(header + 1);
    for (size_t i = 0; i < pixels; ++i) {
        out[i * 4] = p.rgb[i * 3 + 2];
        out[i * 4 + 1] = p.rgb[i * 3 + 1];
        out[i * 4 + 2] = p.rgb[i * 3];
        out[i * 4 + 3] = 0;
    }
    GlobalUnlock(memory);
    if (!OpenClipboard(owner))
        return false;
    // Emptying removes the old contents and makes the owner window the clipboard's owner, which
    // has to happen before data is set.
    EmptyClipboard();
    // On success the system owns the memory, so it must not be freed or written here afterwards.
    const bool ok = SetClipboardData(CF_DIB, memory) != nullptr;
    CloseClipboard();
    return ok;
}

}  // namespace

int main()
{
    HiddenGlWindow gl;
    if (!gl.ready()) {
        std::fprintf(stderr, "paste_path_timing: no OpenGL context\n");
        return 1;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string scratch = std::string(temp) + "gravulon_paste_timing";
    CreateDirectoryA(scratch.c_str(), nullptr);
    SetCurrentDirectoryA(scratch.c_str());
    set_log_sink(discard_log, nullptr);

    const TestPicture picture = paste_capture();
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                     main_dialog_proc, 0);
    if (!dialog || !put_on_clipboard(dialog, picture)) {
        std::fprintf(stderr, "paste_path_timing: no dialog or no clipboard\n");
        return 1;
    }
    int count = 0;
    const Timing alone = time_ms([&] {
        count = extract_rects(picture.rgb.data(), uint32_t(picture.width), uint32_t(picture.height),
                              nullptr, current_folder());
    });
    char status[128] = {};
    const Timing command =
        time_ms([&] { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PASTE, BN_CLICKED), 0); });
    GetDlgItemTextA(dialog, IDC_STATUS, status, sizeof status);

    // Where the command's time goes, step by step on the same picture.
    std::vector<uint8_t> bgrx(size_t(picture.width) * size_t(picture.height) * 4);
    std::vector<uint8_t> rgb(picture.rgb.size());
    const Timing fetch = time_ms([&] {
        OpenClipboard(dialog);
        HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        BITMAPINFOHEADER request{};
        request.biSize = sizeof request;
        request.biWidth = picture.width;
        request.biHeight = -picture.height;
        request.biPlanes = 1;
        request.biBitCount = 32;
        GetDIBits(dc, bitmap, 0, UINT(picture.height), bgrx.data(),
                  reinterpret_cast<BITMAPINFO*>(&request), DIB_RGB_COLORS);
        DeleteDC(dc);
        CloseClipboard();
    });
    const Timing convert =
        time_ms([&] { convert_bgrx_to_rgb(bgrx.data(), rgb.data(), rgb.size() / 3); });
    const Timing fresh = time_ms([&] {
        // What the command pays for fresh buffers: the first touch of every page.
        auto* a = static_cast<uint8_t*>(std::malloc(bgrx.size()));
        auto* b = static_cast<uint8_t*>(std::malloc(rgb.size()));
        volatile uint8_t* va = a;
        volatile uint8_t* vb = b;
        for (size_t i = 0; i < bgrx.size(); i += 4096)
            va[i] = 1;
        for (size_t i = 0; i < rgb.size(); i += 4096)
            vb[i] = 1;
        std::free(a);
        std::free(b);
    });
    GLuint texture = 0;
    const Timing texture_time = time_ms([&] {
        texture =
            SOIL_create_OGL_texture(rgb.data(), picture.width, picture.height, 3, texture, 176);
    });
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("median (fastest) of %d runs, ms\n", rounds);
    std::printf("extract_rects alone, 3840x2160, %d rects: %.1f (%.1f)\n", count, alone.median,
                alone.fastest);
    std::printf("paste command (\"%s\"): %.1f (%.1f), ratio %.2f (%.2f), goal 1.5\n", status,
                command.median, command.fastest, command.median / alone.median,
                command.fastest / alone.fastest);
    std::printf(
        "  of which: clipboard and GetDIBits %.1f (%.1f), conversion %.1f (%.1f), "
        "texture with flags 176 %.1f (%.1f), first touch of the two buffers %.1f (%.1f)\n",
        fetch.median, fetch.fastest, convert.median, convert.fastest, texture_time.median,
        texture_time.fastest, fresh.median, fresh.fastest);
    DestroyWindow(dialog);
    return 0;
}

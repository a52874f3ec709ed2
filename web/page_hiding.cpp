#include "web/page_hiding.h"

#include "encoder/hide_driver.h"
#include "encoder/hide_input.h"
#include "encoder/picture_writer.h"
#include "encoder/scanned_canvas.h"
#include "encoder/screen_copy.h"
#include "engine/rect_scanner.h"
#include "web/page_png.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

// The tool's defaults: pictures of at most 1024 x 1024 pixels, and a part
// ended by a run of more than 1024 zero bytes.
constexpr uint32_t page_max_width = 1024;
constexpr uint32_t page_max_height = 1024;
constexpr uint32_t page_threshold = 1024;

// A picture smaller than the scanner looks at is laid at the top left of a
// white canvas of the smallest size it scans, its rect unchanged, so that
// extraction finds it alone, as the tool's pictures are.
// It also tells the page how far the hide is, a picture at a time.
struct PaddedWriter {
    int error = 0;  // the first write's errno, for the result
    uint32_t written = 0;
    uint32_t total = 0;  // the pictures to come, once the file has been read through
    std::vector<uint8_t> canvas;
};

// Runs in the hiding worker: its page is told of each picture as it is
// written, while the engine's call is still running.
EM_JS(void, post_hiding_progress, (uint32_t written, uint32_t total),
      { postMessage({progress : true, written : written, total : total}); });

void tell_pictures_to_come(void* context, uint32_t pictures)
{
    auto& state = *static_cast<PaddedWriter*>(context);
    state.total = pictures;
    post_hiding_progress(0, pictures);
}

int write_padded(void* context, const PictureSink& sink, uint32_t width, uint32_t height,
                 const uint8_t* rgb)
{
    auto& state = *static_cast<PaddedWriter*>(context);
    const ScannedPicture padded = padded_to_scanned(width, height, rgb, state.canvas);
    const int error = write_page_png(sink.file, padded.width, padded.height, padded.rgb);
    if (error != 0 && state.error == 0)
        state.error = error;
    post_hiding_progress(++state.written, state.total);
    return error;
}

int page_result(const CountedResult& hidden, const PaddedWriter& writer)
{
    switch (hidden.result) {
    case EngineResult::ok: return static_cast<int>(hidden.count);
    case EngineResult::not_qualified: return page_hide_not_qualified;
    case EngineResult::does_not_fit: return page_hide_does_not_fit;
    default: return writer.error == ENOMEM ? page_hide_out_of_memory : page_hide_cannot_write;
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int page_hide(const char* name, const uint8_t* bytes, uint32_t size,
                                   const char* password, const char* folder, int for_screens)
{
    if (!name || !folder || (!bytes && size > 0))
        return page_hide_cannot_write;
    // The page's engine is built without exceptions: an allocation that
    // fails past the memory's maximum ends the worker, which the page
    // reports as a lack of memory.
    PaddedWriter padded;
    OutputFolder pictures;
    pictures.path = folder;
    const PictureWriter png{&write_padded, &padded, nullptr, &pictures};
    // For screens (the page's default), as the tool's hide --for-screens
    // makes them: a picture shown on a page is mostly captured at a display
    // scaling other than 100 %, and the copy beside each rect survives it.
    // The copy is added first and the padding then, as the tool does.
    ScreenCopyWriter screens{png, {}};
    const PictureWriter writer = for_screens ? screen_copy_writer(screens) : png;
    const std::string output_name = std::string(folder) + "/" + name;
    HideInput input = memory_input(bytes, size);
    const CountedResult hidden =
        hide_file(output_name.c_str(), name, input, page_max_width, page_max_height, 0,
                  page_threshold, password && *password ? password : nullptr, writer,
                  HideCheck::stored, {&tell_pictures_to_come, &padded});
    return page_result(hidden, padded);
}
}

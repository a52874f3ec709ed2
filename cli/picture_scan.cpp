#include "cli/picture_scan.h"

#include "cli/ordered_work.h"
#include "cli/picture_input.h"
#include "cli/translation.h"
#include "engine/log.h"

#include <new>

namespace {

void append_to(const char* text, size_t length, void* context)
{
    static_cast<std::string*>(context)->append(text, length);
}

// The scan's log goes into `log` for the life of this object, on this thread.
class KeptLog {
public:
    explicit KeptLog(std::string& log) { set_log_sink(&append_to, &log); }
    ~KeptLog() { set_log_sink(nullptr, nullptr); }
    KeptLog(const KeptLog&) = delete;
    KeptLog& operator=(const KeptLog&) = delete;
};

}  // namespace

PixelPosition rect_position(const ScannedPicture& picture, uint32_t i)
{
    const FoundRect& rect = picture.rects[i];
    return {rect.column / 3, rect.row};
}

void scan_decoded(const RgbImage& picture, ScannedPicture& scanned)
{
    scanned.width = picture.width;
    scanned.height = picture.height;
    KeptLog kept(scanned.scan_log);
    scan_rects_at_any_scale(picture.rgb.get(), picture.width, picture.height, scanned.rects,
                            scanned.enlarged);
    // A JPEG's own compression blends the magic's colours as resampling
    // does: no zoom can be told from it, and the search is not made.
    if (scanned.rects.size() == 0 && !scanned.jpeg)
        scanned.zoom = find_resampled_magic({picture.rgb.get(), picture.width, picture.height});
}

std::unique_ptr<ScannedPicture> scan_picture(const std::vector<PicturePath>& paths,
                                             const std::string& source, bool join, unsigned threads)
{
    auto scanned = std::make_unique<ScannedPicture>();
    scanned->source = source;
    try {
        // Pictures to be joined are decoded on `threads` threads; the first
        // one in command-line order that cannot be read is the one reported.
        std::vector<RgbImage> pictures;
        run_in_order<PictureInput>(
            paths.size(), threads, [&](size_t i) { return read_picture(paths[i]); },
            [&](size_t, PictureInput input) {
                if (!input.error.empty() && scanned->error.empty())
                    scanned->error = input.error;
                scanned->jpeg = scanned->jpeg || input.jpeg;
                pictures.push_back(std::move(input.image));
            });
        if (!scanned->error.empty())
            return scanned;
        if (!join) {
            scan_decoded(pictures[0], *scanned);
        } else {
            const RgbImage joined = join_pictures(pictures);
            pictures.clear();
            scan_decoded(joined, *scanned);
        }
    } catch (const std::bad_alloc&) {
        scanned->error = filled(tr("%s: not enough memory to read it"), {source});
        scanned->rects = FoundRectList();
    }
    return scanned;
}

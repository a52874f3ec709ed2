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

// A picture enlarged by a whole factor: shrunk back on each grid where a
// magic shows enlarged, the rects of every grid taken in turn.
void scan_enlarged(const RgbImage& picture, ScannedPicture& scanned)
{
    for (const Enlargement& grid : find_enlargements(picture)) {
        const RgbImage small = shrink(picture, grid);
        FoundRectList found;
        scan_rects(small.rgb.get(), small.width, small.height, found);
        for (uint32_t i = 0; i < found.size() && !scanned.rects.full(); ++i) {
            FoundRectPtr rect(new FoundRect(std::move(found[i])));
            scanned.rects.add(std::move(rect));
            scanned.grids.push_back(grid);
        }
        if (scanned.rects.size() > 0 && scanned.shrunk_by == 0) {
            scanned.shrunk_by = grid.factor;
            scanned.shrunk_width = small.width;
            scanned.shrunk_height = small.height;
        }
    }
}

}  // namespace

PixelPosition rect_position(const ScannedPicture& picture, uint32_t i)
{
    const FoundRect& rect = picture.rects[i];
    const uint32_t x = rect.column / 3;
    if (i >= picture.grids.size())
        return {x, rect.row};
    const Enlargement& grid = picture.grids[i];
    return {grid.x_offset + x * grid.factor, grid.y_offset + rect.row * grid.factor};
}

void scan_decoded(const RgbImage& picture, ScannedPicture& scanned)
{
    scanned.width = picture.width;
    scanned.height = picture.height;
    KeptLog kept(scanned.scan_log);
    scan_rects(picture.rgb.get(), picture.width, picture.height, scanned.rects);
    if (scanned.rects.size() > 0)
        return;
    scan_enlarged(picture, scanned);
    // A JPEG's own compression blends the magic's colours as resampling
    // does: no zoom can be told from it, and the search is not made.
    if (scanned.rects.size() == 0 && !scanned.jpeg)
        scanned.zoom = find_resampled_magic(picture);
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

/*
 * Takes screenshots of the X root window and measures them. A shot is made by a host command,
 * passes through a temporary PNG file and ends up as a TestPicture of packed RGB bytes, empty when
 * any step failed. The comparisons work on such pictures: colour counts tell a drawn view from a
 * blank one, pixel differences tell movement, and a coarse colour grid tells whether two pictures
 * of different sizes look alike. The waiting functions repeat shot and measurement until the view
 * qualifies or time runs out.
 */
#include "tests/e2e/screen_pictures.h"

#include "tests/e2e/host_command.h"
#include "tests/e2e/scenario_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

// The colour background alone gives thousands of colours over the view; a
// blank or frozen view has a handful.
constexpr size_t many_colours = 500;

// Right and bottom are excluded, as usual for a RECT: left 0 and right 10 cover the ten columns 0
// to 9.
bool inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool pixel_differs(const TestPicture& a, const TestPicture& b, int x, int y)
{
    // Three bytes a pixel, row after row without padding: in a picture 100 wide, pixel (5, 2)
    // starts at (200 + 5) * 3 = 615. The offset from `a` is used for `b` too, so both must have
    // the same size.
    const size_t at = (size_t(y) * a.width + x) * 3;
    return a.rgb[at] != b.rgb[at] || a.rgb[at + 1] != b.rgb[at + 1] ||
           a.rgb[at + 2] != b.rgb[at + 2];
}

// Mean red, green and blue of each cell of a `columns` x `rows` grid over
// the picture, each channel less its mean over the cells.
std::vector<double> cell_colours(const TestPicture& p, int columns, int rows)
{
    const size_t cells = size_t(columns) * rows;
    std::vector<double> sum(cells * 3, 0.0), count(cells, 0.0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const size_t at = (size_t(y) * p.width + x) * 3;
            // Integer division picks the cell. With 120 pixels and 12 columns, x = 119 gives 1428
            // / 120 = 11, the last column, so the index never runs past the grid.
            const size_t cell = size_t(y * rows / p.height) * columns + x * columns / p.width;
            for (int c = 0; c < 3; ++c)
                sum[cell * 3 + c] += p.rgb[at + c];
            count[cell] += 1;
        }
    for (int c = 0; c < 3; ++c) {
        double mean = 0;
        for (size_t i = 0; i < cells; ++i) {
            // A picture smaller than the grid leaves some cells without a pixel; they count as 0
            // instead of dividing by zero.
            sum[i * 3 + c] = count[i] > 0 ? sum[i * 3 + c] / count[i] : 0;
            mean += sum[i * 3 + c] / cells;
        }
        // Without its mean, a channel that is brighter by the same amount everywhere gives the
        // same values, so only the distribution of colour counts.
        for (size_t i = 0; i < cells; ++i)
            sum[i * 3 + c] -= mean;
    }
    return sum;
}

}  // namespace

TestPicture root_window_screenshot()
{
    // The process id and this counter give each shot a file name of its own, so no shot can pick
    // up another's file.
    static int taken = 0;
    const std::string png = unix_scratch("root-" + std::to_string(GetCurrentProcessId()) + "-" +
                                         std::to_string(++taken) + ".png");
    // The picture is renamed only when import succeeded, so a failure leaves no result and
    // run_host reports it. The temporary name also ends in ".png", because import chooses the
    // format by the extension.
    if (!run_host("import -window root " + quoted(png + ".part.png") + " && mv " +
                      quoted(png + ".part.png") + " " + quoted(png),
                  png))
        return TestPicture{};
    TestPicture shot = load_picture(wine_path(png));
    DeleteFileA(wine_path(png).c_str());
    return shot;
}

size_t colours_inside(const TestPicture& picture, const RECT& area)
{
    std::set<uint32_t> seen;
    // The area is clipped to the picture, so a window partly off the screen is counted by its
    // visible part, and one wholly outside gives 0.
    for (int y = std::max(0, int(area.top)); y < std::min(picture.height, int(area.bottom)); ++y)
        for (int x = std::max(0, int(area.left)); x < std::min(picture.width, int(area.right));
             ++x) {
            const uint8_t* p = &picture.rgb[(size_t(y) * picture.width + x) * 3];
            // The three channels packed into one number make a colour a single key; the set keeps
            // each once.
            seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    return seen.size();
}

std::string save_screenshot(const TestPicture& shot, const std::string& name)
{
    const std::string path = artifact_path(name + ".png");
    // A failed write is printed but fails no test, and the path is returned either way.
    if (write_file(path, png_file(shot, false)))
        std::printf("screenshot: %s\n", path.c_str());
    else
        std::printf("screenshot %s could not be written\n", path.c_str());
    std::fflush(stdout);
    return path;
}

TestPicture crop(const TestPicture& picture, const RECT& area)
{
    TestPicture part;
    // The result starts at the clipped corner: an area from x = -10 to 50 gives a part 50 wide
    // whose first column is the picture's column 0.
    const int left = std::max(0, int(area.left)), top = std::max(0, int(area.top));
    const int right = std::min(picture.width, int(area.right)),
              bottom = std::min(picture.height, int(area.bottom));
    if (right <= left || bottom <= top)
        return part;
    part.width = right - left;
    part.height = bottom - top;
    part.rgb.reserve(size_t(part.width) * part.height * 3);
    for (int y = top; y < bottom; ++y) {
        const auto row = picture.rgb.begin() + (ptrdiff_t(y) * picture.width + left) * 3;
        part.rgb.insert(part.rgb.end(), row, row + ptrdiff_t(part.width) * 3);
    }
    return part;
}

TestPicture load_picture(const std::string& path)
{
    TestPicture picture;
    int channels = 0;
    // The last argument asks for three channels whatever the file holds, so alpha is dropped;
    // `channels` receives the file's own count and is not used.
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!pixels)
        return TestPicture{};
    // The pixels are copied because the buffer belongs to stb_image and is freed on the next line.
    picture.rgb.assign(pixels, pixels + size_t(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return picture;
}

size_t differences_inside(const TestPicture& a, const TestPicture& b, const RECT& area)
{
    // The loops run over the size of `a`, and `b` must match it; the area may reach beyond the
    // picture, since it only filters pixels.
    size_t count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (inside(area, x, y) && pixel_differs(a, b, x, y))
                ++count;
    return count;
}

size_t differences_outside(const TestPicture& a, const TestPicture& b,
                           const std::vector<RECT>& excluded)
{
    size_t count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // One rectangle is enough to leave a pixel out; with an empty list the whole picture
            // is compared.
            bool skipped = false;
            for (const RECT& r : excluded)
                skipped = skipped || inside(r, x, y);
            if (!skipped && pixel_differs(a, b, x, y))
                ++count;
        }
    return count;
}

// The correlation of the two grids, 12 * 8 cells of 3 channels, 288 values each. It is 1 for the
// same distribution of colour, around 0 for unrelated ones and negative for opposed ones. Dividing
// by both magnitudes makes a paler copy as good a match as a vivid one.
double likeness(const TestPicture& shown, const TestPicture& picture)
{
    constexpr int columns = 12, rows = 8;
    if (shown.width < columns || shown.height < rows || picture.width < 1 || picture.height < 1)
        return 0;
    const std::vector<double> a = cell_colours(shown, columns, rows);
    const std::vector<double> b = cell_colours(picture, columns, rows);
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    // A grid of zeros has no direction to compare, and the test keeps it from dividing by zero.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

RECT client_on_screen(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    // Client coordinates start at (0, 0); mapping both corners to the null window turns them into
    // screen coordinates, the ones the root window's screenshot is measured in.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(window, nullptr, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

TestPicture screenshot_once_drawn(const RECT& view, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    TestPicture shot = root_window_screenshot();
    // A failed shot ends the loop at once. After a timeout the last shot is returned although it
    // is still blank, so the caller has to check it.
    while (!shot.rgb.empty() && colours_inside(shot, view) <= many_colours &&
           GetTickCount() - start < timeout_ms) {
        Sleep(50);
        shot = root_window_screenshot();
    }
    return shot;
}

namespace {

// A good part of the view changed: a twentieth of its pixels.
bool moved_on(const TestPicture& first, const TestPicture& second, const RECT& view)
{
    // For a view of 400 x 300 that is 120000 pixels, of which more than 6000 must differ; a
    // blinking cursor or the like is not enough.
    const size_t view_pixels = size_t(view.right - view.left) * (view.bottom - view.top);
    return differences_inside(first, second, view) > view_pixels / 20;
}

}  // namespace

void wait_for_view_to_change(const RECT& view, DWORD timeout_ms)
{
    const DWORD start = GetTickCount();
    // Each later shot is compared with this first one and not with its predecessor, so slow
    // movement adds up until it passes the threshold.
    const TestPicture reference = root_window_screenshot();
    while (!reference.rgb.empty() && GetTickCount() - start < timeout_ms) {
        Sleep(50);
        const TestPicture now = root_window_screenshot();
        // A failed shot also ends the wait, and nothing is returned to tell the cases apart; the
        // caller's own check has to decide.
        if (now.rgb.empty() || moved_on(reference, now, view))
            return;
    }
}

void expect_animation(const TestPicture& first, const TestPicture& second, const RECT& view,
                      const std::string& when)
{
    // Both pictures need their colours checked: a view that went from drawn to blank would also
    // count as changed.
    EXPECT_GT(colours_inside(first, view), many_colours) << when << ": the view is blank";
    EXPECT_GT(colours_inside(second, view), many_colours) << when << ": the view is blank";
    EXPECT_TRUE(moved_on(first, second, view)) << when << ": the view stands still";
}

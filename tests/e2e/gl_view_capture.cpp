#include "tests/e2e/gl_view_capture.h"

#include "tests/e2e/scenario_files.h"
#include "tests/e2e/screen_pictures.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string unix_scratch(const std::string& name)
{
    const char* dir = std::getenv("GRAVULON_E2E_DIR");
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

// Runs a shell command of the host and waits for `result` (a Unix path) to
// appear: the command writes a temporary file and renames it, so a file that
// is there is whole. Wine gives no exit code for a Unix child.
bool run_host(const std::string& command, const std::string& result)
{
    const std::string windows_result = wine_path(result);
    DeleteFileA(windows_result.c_str());
    std::string line = "\"Z:\\bin\\sh\" -c \"" + command + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 500; ++i) {
        if (file_exists(windows_result))
            return true;
        Sleep(20);
    }
    return false;
}

// The id of the only window listed as "WxH+0+0  +-1+-1": a child of Wine's
// 1 x 1 off-screen parent, at its corner, of the view's size.
std::string offscreen_window_id(const std::string& tree, int width, int height)
{
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+0+0  +-1+-1";
    std::istringstream lines(tree);
    std::string line, found;
    int matches = 0;
    while (std::getline(lines, line)) {
        if (line.find(geometry) == std::string::npos)
            continue;
        std::istringstream words(line);
        words >> found;
        ++matches;
    }
    return matches == 1 ? found : std::string();
}

}  // namespace

GlView gl_view_pixels(int width, int height)
{
    GlView view;
    const std::string tree_file = unix_scratch("x-window-tree.txt");
    if (!run_host("xwininfo -root -tree > " + quoted(tree_file + ".part") + " && mv " + quoted(tree_file + ".part")
                      + " " + quoted(tree_file),
                  tree_file))
        return view;
    const std::vector<uint8_t> tree = read_file_or_empty(wine_path(tree_file));
    const std::string id = offscreen_window_id(std::string(tree.begin(), tree.end()), width, height);
    if (id.empty())
        return view;
    const std::string png = unix_scratch("gl-view.png");
    if (!run_host("import -window " + id + " " + quoted(png + ".part.png") + " && mv " + quoted(png + ".part.png") + " "
                      + quoted(png),
                  png))
        return view;
    TestPicture pixels = load_picture(wine_path(png));
    if (pixels.width == width && pixels.height == height) {
        view.pixels = pixels;
    } else if (pixels.width == width - 1 && pixels.height == height - 1) {
        view.pixels = pixels;
        view.left = view.top = 1;
    }
    return view;
}

TestPicture user_view(HWND display)
{
    TestPicture shot = capture_screen();
    RECT area{};
    GetWindowRect(display, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    const GlView view = gl_view_pixels(width, height);
    const TestPicture& pixels = view.pixels;
    if (pixels.rgb.empty() || shot.rgb.empty())
        return shot;
    // Only where the display is the window on top: a dialog over it hides it.
    for (int y = 0; y < pixels.height; ++y) {
        const int sy = area.top + view.top + y;
        if (sy < 0 || sy >= shot.height)
            continue;
        for (int x = 0; x < pixels.width; ++x) {
            const int sx = area.left + view.left + x;
            if (sx < 0 || sx >= shot.width || WindowFromPoint(POINT{sx, sy}) != display)
                continue;
            for (int c = 0; c < 3; ++c)
                shot.rgb[(size_t(sy) * shot.width + sx) * 3 + c] = pixels.rgb[(size_t(y) * pixels.width + x) * 3 + c];
        }
    }
    return shot;
}

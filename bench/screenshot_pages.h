// Full-screen Chromium screenshots of web pages, for the PNG decoder's
// benchmarks: pages of text, of code and of a photo, at device scale 1 and
// 2 (3840 x 2160 either way), made by Debian's chromium in headless mode,
// and the same pixels re-encoded at deflate levels 1, 6 and 12 with
// per-row filter choice, as other encoders and optimisers write them. One
// text page shows a picture holding 20 rects at scale 1: what a user
// extracts from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScreenshotFile {
    std::string name;  // "text@1x chromium", "code@2x level 12", ...
    std::string path;
    std::vector<uint8_t> bytes;  // read by load_screenshots
};

struct Screenshots {
    std::vector<ScreenshotFile> files;  // empty when chromium could not run
    std::string with_rects;             // the screenshot holding 20 rects
    int rects = 0;
};

// Makes them in `folder`, in a child process: the memory the making takes
// never counts in the peak memory of the processes this one starts later
// (a child started by posix_spawn reports the larger of its own and its
// parent's). The bytes are not read.
Screenshots make_screenshots(const std::string& folder);

// Reads every file's bytes.
void load_screenshots(Screenshots& shots);

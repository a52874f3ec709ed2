#include "bench/screenshot_pages.h"

#include "cli/picture_files.h"
#include "tests/app/rect_fixture.h"

#include <libdeflate.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace {

namespace fs = std::filesystem;

constexpr int screen_width = 3840;
constexpr int screen_height = 2160;
constexpr int planted_rects = 20;

std::string words(std::mt19937& engine, int count)
{
    static const char* const vocabulary[] = {
        "picture", "file",  "rect",  "header", "folder", "the",     "of",    "a",
        "screen",  "pixel", "byte",  "every",  "and",    "written", "holds", "page",
        "capture", "with",  "which", "colour", "row",    "in",      "is",    "what"};
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += vocabulary[engine() % (sizeof vocabulary / sizeof *vocabulary)];
        s += i % 13 == 12 ? ". " : " ";
    }
    return s;
}

std::string text_page(const std::string& picture)
{
    std::mt19937 engine(3);
    std::ostringstream html;
    html << "<html><body style='margin:0;font-family:serif;background:#fbfaf5'>"
            "<div style='background:#23395b;color:white;padding:12px;font:bold 22px sans-serif'>"
            "Gravulon notes</div><div style='display:flex'>"
            "<div style='width:240px;background:#e8eef5;padding:10px;font:14px sans-serif'>";
    for (int i = 0; i < 30; ++i)
        html << "<p style='color:#1a5fb4'>" << words(engine, 3) << "</p>";
    html << "</div><div style='padding:20px;max-width:3300px'>";
    if (!picture.empty())
        html << "<img src='" << picture << "' style='float:right;margin:10px'>";
    for (int i = 0; i < 40; ++i)
        html << "<h2>" << words(engine, 4) << "</h2><p style='font-size:16px'>"
             << words(engine, 160) << "</p>";
    html << "</div></div></body></html>";
    return html.str();
}

std::string code_page()
{
    std::mt19937 engine(5);
    static const char* const colours[] = {"#c678dd", "#98c379", "#e5c07b", "#61afef", "#abb2bf"};
    std::ostringstream html;
    html << "<html><body style='margin:0;background:#282c34;color:#abb2bf'>"
            "<pre style='font:15px monospace;margin:8px'>";
    for (int line = 1; line < 400; ++line) {
        html << "<span style='color:#5c6370'>" << line << "</span>  "
             << std::string(size_t(engine() % 5) * 4, ' ');
        for (int token = 0; token < 1 + int(engine() % 9); ++token)
            html << "<span style='color:" << colours[engine() % 5] << "'>" << words(engine, 1)
                 << "</span>(";
        html << ");\n";
    }
    html << "</pre></body></html>";
    return html.str();
}

std::string photo_page(const std::string& photo)
{
    std::mt19937 engine(7);
    return "<html><body style='margin:0;background:#111;color:#ddd;font:18px sans-serif'>"
           "<img src='" +
           photo + "' style='width:100%'><p style='padding:20px'>" + words(engine, 200) +
           "</p></body></html>";
}

// A photo-like picture: smooth light and shade with fine grain, no two
// neighbours alike.
TestPicture photo_picture(int width, int height)
{
    TestPicture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(size_t(width) * size_t(height) * 3);
    std::mt19937 engine(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double shade = 0.5 + 0.25 * std::sin(x * 0.004) * std::cos(y * 0.006) +
                                 0.2 * std::sin((x + y) * 0.0013);
            uint8_t* px = &p.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            for (int c = 0; c < 3; ++c) {
                const double v = 255 * shade * (0.8 + 0.15 * c) + double(engine() % 12);
                px[c] = uint8_t(std::min(255.0, std::max(0.0, v)));
            }
        }
    return p;
}

// 20 rects of 1500 bytes on a white picture, laid as the hiding side lays them.
TestPicture rects_picture()
{
    TestPicture p;
    p.width = 1200;
    p.height = 400;
    p.rgb.assign(size_t(p.width) * size_t(p.height) * 3, 0xF0);
    for (int i = 0; i < planted_rects; ++i) {
        PlantedRect r;
        r.width = 40;
        r.name = "shot_" + std::to_string(i) + ".bin";
        for (int b = 0; b < 1500; ++b)
            r.payload.push_back(static_cast<uint8_t>(b * 7 + i));
        r.height = rect_height_for(r.width, r.payload.size());
        r.x = 20 + (i % 10) * 115;
        r.y = 20 + (i / 10) * 190;
        lay_rect(p, r);
    }
    return p;
}

bool save_picture(const std::string& path, const TestPicture& p)
{
    return write_picture_file(path.c_str(), PictureFormat::png, uint32_t(p.width),
                              uint32_t(p.height), p.rgb.data()) == 0;
}

bool take_screenshot(const fs::path& html, const fs::path& png, int scale)
{
    const std::string command =
        "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
        "--force-device-scale-factor=" +
        std::to_string(scale) + " --window-size=" + std::to_string(screen_width / scale) + "," +
        std::to_string(screen_height / scale) + " --screenshot='" + png.string() + "' 'file://" +
        html.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && fs::exists(png);
}

std::vector<uint8_t> read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// --- Re-encoding: each row filtered by the filter whose bytes sum least as
// signed values (the usual encoders' choice), deflated at `level`.

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

void filter_row(const uint8_t* row, const uint8_t* above, size_t bytes, int filter, uint8_t* out)
{
    for (size_t i = 0; i < bytes; ++i) {
        const int a = i >= 3 ? row[i - 3] : 0, b = above ? above[i] : 0;
        const int c = above && i >= 3 ? above[i - 3] : 0;
        const int predicted = filter == 1   ? a
                              : filter == 2 ? b
                              : filter == 3 ? (a + b) / 2
                              : filter == 4 ? paeth(a, b, c)
                                            : 0;
        out[i] = uint8_t(row[i] - predicted);
    }
}

std::vector<uint8_t> filtered_rows(const uint8_t* rgb, int width, int height)
{
    const size_t row = size_t(width) * 3;
    std::vector<uint8_t> out((row + 1) * size_t(height)), trial(row);
    for (int y = 0; y < height; ++y) {
        const uint8_t* cur = rgb + size_t(y) * row;
        const uint8_t* above = y > 0 ? cur - row : nullptr;
        uint64_t best_sum = UINT64_MAX;
        for (int filter = 0; filter < 5; ++filter) {
            filter_row(cur, above, row, filter, trial.data());
            uint64_t sum = 0;
            for (uint8_t v : trial)
                sum += uint64_t(std::abs(int(int8_t(v))));
            if (sum < best_sum) {
                best_sum = sum;
                out[size_t(y) * (row + 1)] = uint8_t(filter);
                std::copy(trial.begin(), trial.end(), out.begin() + long(y) * long(row + 1) + 1);
            }
        }
    }
    return out;
}

void append_chunk(std::vector<uint8_t>& file, const char* type, const uint8_t* data, size_t n)
{
    auto put32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            file.push_back(uint8_t(v >> s));
    };
    put32(uint32_t(n));
    const size_t typed = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data, data + n);
    put32(uint32_t(libdeflate_crc32(0, file.data() + typed, n + 4)));
}

std::vector<uint8_t> encode_png(const uint8_t* rgb, int width, int height, int level)
{
    const std::vector<uint8_t> rows = filtered_rows(rgb, width, height);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    std::vector<uint8_t> stream(libdeflate_zlib_compress_bound(compressor, rows.size()));
    stream.resize(libdeflate_zlib_compress(compressor, rows.data(), rows.size(), stream.data(),
                                           stream.size()));
    libdeflate_free_compressor(compressor);
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const uint8_t ihdr[13] = {uint8_t(width >> 24),
                              uint8_t(width >> 16),
                              uint8_t(width >> 8),
                              uint8_t(width),
                              uint8_t(height >> 24),
                              uint8_t(height >> 16),
                              uint8_t(height >> 8),
                              uint8_t(height),
                              8,
                              2,
                              0,
                              0,
                              0};
    append_chunk(file, "IHDR", ihdr, sizeof ihdr);
    // IDAT chunks of 64 KiB, as libpng writes them.
    for (size_t at = 0; at < stream.size(); at += 65536)
        append_chunk(file, "IDAT", stream.data() + at, std::min<size_t>(65536, stream.size() - at));
    append_chunk(file, "IEND", nullptr, 0);
    return file;
}

void add_reencoded(Screenshots& shots, const fs::path& dir, const ScreenshotFile& shot, bool write)
{
    const std::string stem = shot.name.substr(0, shot.name.find(' '));
    int w = 0, h = 0, n = 0;
    unsigned char* rgb = nullptr;
    if (write) {
        const std::vector<uint8_t> bytes = read_all(shot.path);
        rgb = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 3);
        if (rgb == nullptr)
            std::exit(1);
    }
    for (int level : {1, 6, 12}) {
        ScreenshotFile f;
        f.name = stem + " level " + std::to_string(level);
        f.path = (dir / (stem + "-level" + std::to_string(level) + ".png")).string();
        if (write) {
            const std::vector<uint8_t> bytes = encode_png(rgb, w, h, level);
            std::ofstream(f.path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        shots.files.push_back(std::move(f));
    }
    stbi_image_free(rgb);
}

// Lists the screenshots, and with `write` makes their files: false when
// chromium could not take one.
bool list_screenshots(const fs::path& dir, bool write, Screenshots& shots)
{
    if (write) {
        fs::create_directories(dir);
        if (!save_picture((dir / "photo.png").string(), photo_picture(1920, 1080)) ||
            !save_picture((dir / "rects.png").string(), rects_picture()))
            return false;
    }
    const std::pair<std::string, std::string> pages[] = {{"text", text_page("")},
                                                         {"code", code_page()},
                                                         {"photo", photo_page("photo.png")},
                                                         {"rects", text_page("rects.png")}};
    for (const auto& [name, html] : pages) {
        if (write)
            std::ofstream(dir / (name + ".html")) << html;
        for (int scale : {1, 2}) {
            if (name == "rects" && scale == 2)
                continue;
            const std::string stem = name + "@" + std::to_string(scale) + "x";
            const fs::path png = dir / (stem + ".png");
            if (write && !take_screenshot(dir / (name + ".html"), png, scale))
                return false;
            if (name == "rects") {
                shots.with_rects = png.string();
                shots.rects = planted_rects;
                continue;
            }
            ScreenshotFile shot{stem + " chromium", png.string(), {}};
            shots.files.push_back(shot);
            add_reencoded(shots, dir, shot, write);
        }
    }
    return true;
}

}  // namespace

Screenshots make_screenshots(const std::string& folder)
{
    Screenshots shots;
    const pid_t child = fork();
    if (child == 0)
        _exit(list_screenshots(folder, true, shots) ? 0 : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return shots;
    list_screenshots(folder, false, shots);
    return shots;
}

void load_screenshots(Screenshots& shots)
{
    for (ScreenshotFile& f : shots.files)
        f.bytes = read_all(f.path);
}

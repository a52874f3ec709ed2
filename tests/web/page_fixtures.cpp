// The web page tests' pictures, made with the hiding engine:
//   gravulon_page_fixtures pages OUTDIR   the test pages, the files they hold
//                                         and fixtures.json describing them
//   gravulon_page_fixtures tall OUT.png   a 1280 x 60000 page capture
//   gravulon_page_fixtures many OUTDIR N  N pictures of 255 files each
//   gravulon_page_fixtures bench OUT.png  the 3840 x 2160 benchmark page
// Everything is drawn from fixed seeds, so the files come out the same every
// time.
#include "bench/paste_capture.h"
#include "encoder/hide_driver.h"
#include "engine/log.h"
#include "tests/app/rect_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The password of the enciphered file, as the desktop program's field gives
// it: Windows-1252 bytes ("Mot de passe é"), typed as Unicode on the page.
const char* const password_cp1252 = "Mot de passe \xE9";
const char* const password_utf8 = "Mot de passe \xC3\xA9";

struct HiddenFile {
    std::string stored_name;  // the name in the rect: Windows-1252 bytes
    std::string shown_name;   // the same in UTF-8, as the page shows it
    std::vector<uint8_t> bytes;
    bool enciphered = false;
    bool checked = false;  // a check block is stored, with the UTF-8 name
};

// The pixels hide_file hands to its writer, by path. The writer leaves an
// empty file behind so that the hiding engine's rename succeeds.
struct CapturedPictures {
    std::map<std::string, TestPicture> by_path;
};

int capture_picture(void* context, const PictureSink& sink, uint32_t width, uint32_t height,
                    const uint8_t* rgb)
{
    auto& captured = *static_cast<CapturedPictures*>(context);
    TestPicture& picture = captured.by_path[sink.path];
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgb.assign(rgb, rgb + size_t{width} * height * 3);
    return 0;
}

// The one picture hide_file makes of `file` (none of them is split).
TestPicture hidden_picture(const HiddenFile& file, const fs::path& scratch)
{
    CapturedPictures captured;
    const PictureWriter writer{capture_picture, &captured};
    const std::string output = (scratch / "rect").string();
    const int pictures = static_cast<int>(
        hide_file(output.c_str(), file.checked ? file.shown_name.c_str() : file.stored_name.c_str(),
                  file.bytes.data(), static_cast<uint32_t>(file.bytes.size()), 64, 64, 0, 1024,
                  file.enciphered ? password_cp1252 : nullptr, writer,
                  file.checked ? HideCheck::stored : HideCheck::none)
            .count);
    if (pictures != 1 || captured.by_path.size() != 1) {
        std::fprintf(stderr, "page_fixtures: hiding %s gave %d pictures\n", file.shown_name.c_str(),
                     pictures);
        std::exit(1);
    }
    fs::remove(output + ".png");
    return captured.by_path.begin()->second;
}

// Every picture hide_file makes of `file` within `side` x `side` pixels, in
// part order (their paths end in the part number).
std::vector<TestPicture> split_pictures(const HiddenFile& file, uint32_t side,
                                        const fs::path& scratch)
{
    CapturedPictures captured;
    const PictureWriter writer{capture_picture, &captured};
    const std::string output = (scratch / "split").string();
    hide_file(output.c_str(), file.shown_name.c_str(), file.bytes.data(),
              static_cast<uint32_t>(file.bytes.size()), side, side, 0, 1024, nullptr, writer,
              HideCheck::stored);
    std::vector<TestPicture> pictures;
    for (auto& [path, picture] : captured.by_path)
        pictures.push_back(picture);
    return pictures;
}

void paste(TestPicture& page, const TestPicture& rect, int x, int y)
{
    const size_t row = size_t(rect.width) * 3;
    for (int r = 0; r < rect.height; ++r)
        std::memcpy(&page.rgb[(size_t(y + r) * page.width + x) * 3], &rect.rgb[r * row], row);
}

std::vector<uint8_t> counting_bytes(size_t size, uint8_t step)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * step + i / 256);
    return bytes;
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "page_fixtures: cannot write %s\n", path.string().c_str());
        std::exit(1);
    }
}

std::vector<HiddenFile> page_files()
{
    std::vector<HiddenFile> files(3);
    files[0].stored_name = files[0].shown_name = "lisez-moi.txt";
    files[0].bytes =
        text_bytes("Bonjour depuis la page !\r\nDeux lignes, fin de ligne Windows.\r\n");
    files[1].stored_name =
        "donn\xE9"
        "es.bin";
    files[1].shown_name =
        "donn\xC3\xA9"
        "es.bin";
    files[1].bytes = counting_bytes(3000, 7);
    files[2].stored_name = files[2].shown_name = "secret.txt";
    files[2].bytes = text_bytes("Le tr\xE9sor est sous le troisi\xE8me pav\xE9.\n");
    files[2].enciphered = true;
    return files;
}

// Three rects on a page of noise: the page a user chooses or pastes.
TestPicture three_rect_page(const std::vector<HiddenFile>& files, const fs::path& scratch)
{
    TestPicture page = noise_picture(320, 200, 20);
    const int places[3][2] = {{10, 12}, {150, 40}, {40, 130}};
    for (size_t i = 0; i < files.size(); ++i)
        paste(page, hidden_picture(files[i], scratch), places[i][0], places[i][1]);
    return page;
}

// Files whose names Windows refuses or changes, and one name of 42
// characters, the most a rect stores: the page offers them under names a
// Windows folder keeps as they are.
std::vector<HiddenFile> awkward_name_files()
{
    const char* const names[] = {
        "CON.txt",
        "nul",
        "point.",
        "espace ",
        "c1-\x81\x8D\x9D.txt",
        "un-nom-de-fichier-bien-trop-long-pour1.txt",
    };
    std::vector<HiddenFile> files;
    for (const char* name : names) {
        HiddenFile file;
        file.stored_name = name;
        file.bytes = text_bytes(std::string("Fichier ") + name + "\n");
        files.push_back(file);
    }
    return files;
}

// Files with a check block: an enciphered one, one whose name has no
// Windows-1252 form, and one whose pixels are changed once hidden.
std::vector<HiddenFile> checked_files()
{
    std::vector<HiddenFile> files(3);
    files[0].shown_name = "secret.txt";
    files[0].bytes = text_bytes("Sous le troisi\xC3\xA8me pav\xC3\xA9.\n");
    files[0].enciphered = true;
    files[1].shown_name = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt";
    files[1].bytes = text_bytes("\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC.\n");
    files[2].shown_name = "ab\xC3\xAEm\xC3\xA9.txt";
    files[2].bytes = counting_bytes(1500, 5);
    for (HiddenFile& file : files)
        file.checked = true;
    return files;
}

// The page of checked_files, the last rect's payload changed by one byte.
TestPicture checked_page(const fs::path& scratch)
{
    const std::vector<HiddenFile> files = checked_files();
    std::vector<TestPicture> rects;
    for (const HiddenFile& file : files)
        rects.push_back(hidden_picture(file, scratch));
    TestPicture& damaged = rects.back();
    damaged.rgb[damaged.rgb.size() / 2] ^= 0x5A;  // well inside the 1500 bytes of payload
    TestPicture page = noise_picture(260, 120, 26);
    for (size_t i = 0; i < rects.size(); ++i)
        paste(page, rects[i], 10 + int(i) * 80, 10);
    return page;
}

// Rects laid out three to a row on a page of noise.
TestPicture page_of(const std::vector<HiddenFile>& files, const fs::path& scratch)
{
    std::vector<TestPicture> rects;
    int width = 0;
    int row_height = 0;
    for (const HiddenFile& file : files) {
        rects.push_back(hidden_picture(file, scratch));
        width = std::max(width, rects.back().width);
        row_height = std::max(row_height, rects.back().height);
    }
    const int rows = int(rects.size() + 2) / 3;
    TestPicture page = noise_picture(3 * (width + 10) + 10, rows * (row_height + 10) + 10, 25);
    for (size_t i = 0; i < rects.size(); ++i)
        paste(page, rects[i], 10 + int(i % 3) * (width + 10), 10 + int(i / 3) * (row_height + 10));
    return page;
}

// A page capture 1280 pixels wide and 60000 high, as a browser saves a whole
// long page: a rect at the top and one near the bottom on a plain ground.
TestPicture tall_capture(const fs::path& scratch)
{
    TestPicture page;
    page.width = 1280;
    page.height = 60000;
    page.rgb.assign(size_t(page.width) * page.height * 3, 0xF4);
    HiddenFile top;
    top.stored_name = "haut.txt";
    top.bytes = text_bytes("Le haut de la page.\n");
    HiddenFile bottom;
    bottom.stored_name = "bas.txt";
    bottom.bytes = counting_bytes(5000, 3);
    paste(page, hidden_picture(top, scratch), 40, 30);
    paste(page, hidden_picture(bottom, scratch), 600, 59700);
    return page;
}

// Picture `index` of a set of many: 255 small rects, each its own file
// (p<index>_<rect>.bin), on a ground of noise.
TestPicture many_files_picture(int index)
{
    constexpr int rects = 255;
    constexpr int columns = 16;
    TestPicture page =
        noise_picture(columns * 40 + 10, (rects / columns + 1) * 12 + 10, 30 + index);
    for (int i = 0; i < rects; ++i) {
        PlantedRect r;
        r.width = 30;
        r.x = 5 + (i % columns) * 40;
        r.y = 5 + (i / columns) * 12;
        r.name = "p" + std::to_string(index) + "_" + std::to_string(i) + ".bin";
        for (int b = 0; b < 100; ++b)
            r.payload.push_back(static_cast<uint8_t>(b * 7 + i + index));
        r.height = rect_height_for(r.width, r.payload.size());
        lay_rect(page, r);
    }
    return page;
}

// Smooth resampling by `scale`, as a browser draws a page zoomed: bilinear
// between pixel centres, edges clamped.
TestPicture zoomed(const TestPicture& p, double scale)
{
    TestPicture out;
    out.width = static_cast<int>(std::lround(p.width * scale));
    out.height = static_cast<int>(std::lround(p.height * scale));
    out.rgb.resize(size_t(out.width) * out.height * 3);
    auto at = [&](long x, long y, int ch) {
        x = std::clamp<long>(x, 0, p.width - 1);
        y = std::clamp<long>(y, 0, p.height - 1);
        return double(p.rgb[(size_t(y) * p.width + size_t(x)) * 3 + ch]);
    };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const double u = (x + 0.5) / scale - 0.5, v = (y + 0.5) / scale - 0.5;
            const long x0 = long(std::floor(u)), y0 = long(std::floor(v));
            const double fx = u - x0, fy = v - y0;
            for (int ch = 0; ch < 3; ++ch) {
                const double top = at(x0, y0, ch) * (1 - fx) + at(x0 + 1, y0, ch) * fx;
                const double bottom = at(x0, y0 + 1, ch) * (1 - fx) + at(x0 + 1, y0 + 1, ch) * fx;
                out.rgb[(size_t(y) * out.width + x) * 3 + ch] =
                    static_cast<uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    return out;
}

// One good rect and one whose header promises a zero stub of almost 4 GiB:
// the page must stop that file as a full disk would and keep the other.
TestPicture stub_bomb_page()
{
    TestPicture page = noise_picture(200, 80, 21);
    PlantedRect good;
    good.x = 5;
    good.y = 5;
    good.width = 30;
    good.name = "garde.txt";
    good.payload = text_bytes("Ce fichier-ci sort entier.\n");
    good.height = rect_height_for(good.width, good.payload.size());
    lay_rect(page, good);
    PlantedRect bomb = good;
    bomb.x = 60;
    bomb.name = "bombe.bin";
    lay_rect(page, bomb);
    // The stub size sits at byte 68 of the header, little-endian.
    uint8_t* header = &page.rgb[(size_t(bomb.y) * page.width + bomb.x) * 3];
    const uint32_t stub = 0xFFFFFF00u;
    for (int b = 0; b < 4; ++b)
        header[68 + b] = static_cast<uint8_t>(stub >> (8 * b));
    return page;
}

// A PNG of `side` x `side` pixels of noise whose header claims `claimed` x
// `claimed` pixels instead.
std::vector<uint8_t> png_claiming(int side, uint32_t claimed)
{
    std::vector<uint8_t> png = png_file(noise_picture(side, side, 22), false);
    // IHDR's width and height: big-endian at bytes 16 and 20; its CRC follows
    // at 29 and is left wrong too, which the decoder must survive as well.
    for (int at : {16, 20})
        for (int b = 0; b < 4; ++b)
            png[at + b] = static_cast<uint8_t>(claimed >> (24 - 8 * b));
    return png;
}

std::string json_text(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

int make_pages(const fs::path& out)
{
    fs::create_directories(out / "expected");
    const fs::path scratch = out / "scratch";
    fs::create_directories(scratch);
    const std::vector<HiddenFile> files = page_files();
    const TestPicture page = three_rect_page(files, scratch);
    write_file(out / "page.png", png_file(page, false));
    // The same page in every other lossless format the decoders read.
    write_file(out / "page-alpha.png", png_file(page, true));
    write_file(out / "page.bmp", bmp_file(page));
    write_file(out / "page.tga", tga_file(page));
    write_file(out / "page.dds", dds_file(page));
    write_file(out / "stub-bomb.png", png_file(stub_bomb_page(), false));
    // 256 million pixels in 5 KB: more than any PNG of that length can hold.
    write_file(out / "lying-size.png", png_claiming(40, 16000));
    // 400 million pixels: more than the page decodes, whatever the file holds.
    write_file(out / "too-many-pixels.png", png_claiming(64, 20000));
    write_file(out / "names.png", png_file(page_of(awkward_name_files(), scratch), false));
    write_file(out / "checked.png", png_file(checked_page(scratch), false));
    // A file split over three pictures, each its part on a page of noise.
    HiddenFile poem;
    poem.shown_name = poem.stored_name = "poeme.txt";
    poem.bytes = counting_bytes(8000, 11);
    const std::vector<TestPicture> parts = split_pictures(poem, 32, scratch);
    for (size_t i = 0; i < parts.size(); ++i) {
        TestPicture part_page =
            noise_picture(parts[i].width + 20, parts[i].height + 20, 40 + int(i));
        paste(part_page, parts[i], 10, 10);
        write_file(out / ("poeme-" + std::to_string(i) + ".png"), png_file(part_page, false));
    }
    write_file(out / "expected/poeme.txt", poem.bytes);
    // Too narrow for the scanner to look at on its own.
    write_file(out / "tiny.png", png_file(noise_picture(30, 2, 27), false));
    // Only the enciphered file.
    TestPicture secret_page = noise_picture(120, 60, 28);
    paste(secret_page, hidden_picture(files[2], scratch), 10, 10);
    write_file(out / "secret-only.png", png_file(secret_page, false));
    // The page's rects on a white page, as a capture at a browser zoom of
    // 125 % shows them.
    TestPicture white = page;
    std::fill(white.rgb.begin(), white.rgb.end(), 0xFF);
    const int places[3][2] = {{10, 12}, {150, 40}, {40, 130}};
    for (size_t i = 0; i < files.size(); ++i)
        paste(white, hidden_picture(files[i], scratch), places[i][0], places[i][1]);
    write_file(out / "page-125.png", png_file(zoomed(white, 1.25), false));
    write_file(out / "no-rect.png", png_file(noise_picture(120, 60, 24), false));
    write_file(out / "grey.png", grey_png_file(noise_picture(64, 32, 23), false));
    write_file(out / "notes.txt", text_bytes("Ceci n'est pas une image.\n"));
    fs::remove_all(scratch);

    std::string manifest = "{\n  \"password\": " + json_text(password_utf8) + ",\n  \"files\": [\n";
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string expected = "expected/file" + std::to_string(i);
        write_file(out / expected, files[i].bytes);
        manifest += "    {\"name\": " + json_text(files[i].shown_name) +
                    ", \"path\": " + json_text(expected) +
                    ", \"enciphered\": " + (files[i].enciphered ? "true" : "false") + "}" +
                    (i + 1 < files.size() ? ",\n" : "\n");
    }
    manifest += "  ]\n}\n";
    std::ofstream(out / "fixtures.json", std::ios::binary) << manifest;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    set_log_sink([](const char*, size_t, void*) {}, nullptr);
    if (argc == 3 && std::strcmp(argv[1], "pages") == 0)
        return make_pages(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "tall") == 0) {
        const fs::path out = argv[2];
        const fs::path scratch = out.parent_path() / "tall-scratch";
        fs::create_directories(scratch);
        write_file(out, png_file(tall_capture(scratch), false));
        fs::remove_all(scratch);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "many") == 0) {
        const int count = std::atoi(argv[3]);
        fs::create_directories(argv[2]);
        for (int i = 0; i < count; ++i)
            write_file(fs::path(argv[2]) / ("many-" + std::to_string(i) + ".png"),
                       png_file(many_files_picture(i), false));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "bench") == 0) {
        write_file(argv[2], png_file(paste_capture(), false));
        return 0;
    }
    std::fprintf(stderr,
                 "usage: gravulon_page_fixtures pages OUTDIR\n"
                 "       gravulon_page_fixtures tall OUT.png\n"
                 "       gravulon_page_fixtures many OUTDIR COUNT\n"
                 "       gravulon_page_fixtures bench OUT.png\n");
    return 2;
}

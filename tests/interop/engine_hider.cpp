// The hiding engine as the desktop program's build has it (MinGW-w64, i686,
// the Windows runtime): hides FILE into BMP pictures OUTPUT0.bmp,
// OUTPUT1.bmp, ... (or OUTPUT.bmp) with a check block, storing NAME, given
// on the command line in UTF-16 as Windows gives it, as the rects' name.
//   interop_engine_hider FILE NAME OUTPUT
// Exit status 0 when every picture was written.
#include "encoder/hide_driver.h"
#include "engine/log.h"
#include "tests/encoder/bmp_files.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8_of(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}

bool read_whole(const wchar_t* path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = _wfopen(path, L"rb");
    if (!file)
        return false;
    uint8_t block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return !bytes.empty();
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: interop_engine_hider FILE NAME OUTPUT\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!read_whole(argv[1], bytes)) {
        std::fprintf(stderr, "cannot read the file\n");
        return 2;
    }
    const std::string name = utf8_of(argv[2]);
    const std::string output = utf8_of(argv[3]);
    set_log_sink([](const char*, size_t, void*) {}, nullptr);
    PictureWriter writer = bmp_writer();
    writer.extension = ".bmp";
    const CountedResult result =
        hide_file(output.c_str(), name.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()),
                  1024, 1024, 0, 1024, nullptr, writer, HideCheck::stored);
    return result.ok() && result.count > 0 ? 0 : 1;
}

// icon_painter OUTPUT_FOLDER: draws the program's icons and writes one .ico
// file for each into OUTPUT_FOLDER (normally app/resources/icons).
#include "tools/icon_painter/icon_pictures.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_painter OUTPUT_FOLDER\n");
        return 2;
    }
    for (const IconPicture& icon : icon_pictures()) {
        const std::string path = std::string(argv[1]) + "/" + icon.file_name;
        const std::vector<uint8_t> bytes = icon_file_bytes(icon);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            std::fprintf(stderr, "icon_painter: cannot write %s\n", path.c_str());
            if (f)
                std::fclose(f);
            return 1;
        }
        std::fclose(f);
    }
    return 0;
}

// make_music OUTPUT.xm: writes the program's tune (resource 1000).
#include "tools/tune_score.h"
#include "tools/xm_writer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music OUTPUT.xm\n");
        return 2;
    }
    // The tune is complete in memory before fopen, which empties an existing file.
    const std::vector<uint8_t> bytes = write_xm(compose_tune());
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "make_music: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only in fclose, so its result counts as well; closing
    // before the test releases the file after a short write too.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "make_music: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// make_display_assets FONT.png LOGO.dds: draws the scroller font and the logo
// and writes them; app/resources holds the committed copies.
#include <cstdio>

#include "tools/display_assets/font_strip.h"
#include "tools/display_assets/logo_picture.h"
#include "tools/display_assets/picture_file.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_display_assets FONT.png LOGO.dds\n");
        return 2;
    }
    if (!write_file(argv[1], encode_font_png())) {
        std::fprintf(stderr, "make_display_assets: cannot write %s\n", argv[1]);
        return 1;
    }
    if (!write_file(argv[2], encode_logo_dds())) {
        std::fprintf(stderr, "make_display_assets: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

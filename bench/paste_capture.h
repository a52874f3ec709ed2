// The paste path's picture: the 3840 x 2160 capture-like picture with 20
// small rects laid over its text stripes and flat parts, as a page showing a
// picture made of rects would look in a screen capture.
#pragma once

#include "bench/capture_picture.h"
#include "tests/app/rect_fixture.h"

#include <string>

inline TestPicture paste_capture()
{
    TestPicture p;
    p.width = 3840;
    p.height = 2160;
    p.rgb = capture_picture(p.width, p.height);
    for (int i = 0; i < 20; ++i) {
        PlantedRect r;
        r.width = 40;
        r.name = "bench_" + std::to_string(i) + ".bin";
        for (int b = 0; b < 1500; ++b)
            r.payload.push_back(static_cast<uint8_t>(b * 13 + i));
        r.height = rect_height_for(r.width, r.payload.size());
        r.x = 100 + (i % 5) * 700;
        r.y = 80 + (i / 5) * 500;
        lay_rect(p, r);
    }
    return p;
}

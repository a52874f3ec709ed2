/*
 * Draws each icon as a stack of shapes and wraps the pixels as an .ico file. icon_file_bytes() has
 * paint_icon() make a transparent canvas of the entry's size, pick the painter by id and return
 * RGBA bytes, which go to ico_with_png(). The painters use absolute pixel coordinates, so a
 * different size in the table crops the picture or leaves a margin but does not scale it. Within a
 * painter each fill covers those before it, so the order runs from back to front.
 */
#include "tools/icon_painter/icon_pictures.h"

#include "tools/icon_painter/icon_canvas.h"
#include "tools/icon_painter/ico_writer.h"

namespace {

constexpr Rgba black{16, 16, 20, 255};
constexpr Rgba white{250, 250, 250, 255};
constexpr Rgba yellow{255, 210, 20, 255};
constexpr Rgba yellow_edge{190, 130, 0, 255};

void paint_chip(IconCanvas& c)
{
    const Rgba pin{200, 200, 210, 255};
    const Rgba pin_shadow{120, 120, 130, 255};
    for (int i = 0; i < 4; ++i) {
        // The four rows start at y = 13, 24, 35 and 46; the last ends at 52, above the body's
        // lower edge at 58.
        const float y = 13.0f + i * 11.0f;
        c.fill(box(5, y, 17, y + 6), pin_shadow);
        // Being 1.5 shorter, the light box leaves a strip of the darker one showing below it.
        c.fill(box(5, y, 17, y + 4.5f), pin);
        c.fill(box(47, y, 59, y + 6), pin_shadow);
        c.fill(box(47, y, 59, y + 4.5f), pin);
    }
    // Drawn after the pins, the body hides their inner ends: the left ones reach x = 17 but show
    // only up to 14. The notch stays transparent because nothing is painted there.
    c.fill(minus(rounded_box(14, 6, 50, 58, 3), circle(32, 6, 4.5f)), Rgba{30, 30, 38, 255});
    // The wider cut, 6.0 against 4.5, leaves a dark rim 1.5 pixels wide around the notch.
    c.fill(minus(rounded_box(16, 8, 48, 56, 2), circle(32, 6, 6.0f)), Rgba{52, 52, 64, 255});
    c.fill(circle(21.5f, 14.5f, 2.5f), Rgba{150, 150, 160, 255});
    c.fill(box(22, 30, 42, 33), Rgba{0, 200, 90, 255});
    c.fill(box(22, 36, 36, 39), Rgba{0, 160, 220, 255});
}

void paint_face(IconCanvas& c, float cx, float cy, float r)
{
    c.fill(circle(cx, cy, r), yellow_edge);
    c.fill(circle(cx, cy, r - 0.8f), yellow);
}

void paint_smiley(IconCanvas& c)
{
    paint_face(c, 7.5f, 7.5f, 7.2f);
    c.fill(ellipse(5.0f, 5.5f, 1.0f, 1.4f), black);
    c.fill(ellipse(10.0f, 5.5f, 1.0f, 1.4f), black);
    // The box keeps only the part of the ring below y = 8.2, which makes the smile.
    c.fill(both(ring(7.5f, 7.5f, 3.3f, 4.6f), box(0, 8.2f, 15, 15)), black);
}

void paint_cool_grin(IconCanvas& c)
{
    // The face is smaller and lower than the smiley's, so its top is at 8.3 - 6.6 = 1.7 and the
    // cap can rise above it.
    paint_face(c, 7.5f, 8.3f, 6.6f);
    const Rgba cap{210, 30, 30, 255};
    c.fill(both(circle(7.5f, 6.2f, 6.0f), box(0, 0, 15, 4.6f)), cap);
    c.fill(rounded_box(6.5f, 3.6f, 15.0f, 5.4f, 0.8f), Rgba{150, 15, 15, 255});
    c.fill(rounded_box(2.2f, 6.2f, 7.0f, 9.2f, 1.0f), black);
    c.fill(rounded_box(8.0f, 6.2f, 12.8f, 9.2f, 1.0f), black);
    c.fill(box(6.5f, 6.6f, 8.5f, 7.4f), black);
    c.fill(both(ellipse(7.5f, 10.2f, 4.2f, 3.4f), box(0, 10.2f, 15, 15)), black);
    // Starting 0.7 lower and with smaller radii, the white leaves a black outline around the
    // teeth.
    c.fill(both(ellipse(7.5f, 10.2f, 3.3f, 2.4f), box(0, 10.9f, 15, 15)), white);
}

void paint_question_mark(IconCanvas& c)
{
    c.fill(rounded_box(0, 0, 15, 15, 3.0f), Rgba{20, 70, 200, 255});
    c.fill(rounded_box(0.8f, 0.8f, 14.2f, 14.2f, 2.4f), Rgba{40, 110, 235, 255});
    // With y pointing down, the box removes the lower left quarter of the ring. What remains ends
    // at the bottom, y = 6.7 to 8.4, where the stem from 7.4 overlaps it.
    const Shape hook = minus(ring(7.5f, 5.2f, 1.5f, 3.2f), box(0, 5.2f, 7.5f, 15));
    c.fill(hook, white);
    c.fill(box(6.7f, 7.4f, 8.3f, 10.0f), white);
    c.fill(circle(7.5f, 12.2f, 1.1f), white);
}

void paint_figure(IconCanvas& c)
{
    const Rgba skin{240, 195, 150, 255};
    const Rgba shirt{40, 90, 210, 255};
    const Rgba trousers{40, 40, 70, 255};
    c.fill(both(circle(8, 13, 7), box(1, 8, 15, 22)), Rgba{200, 30, 40, 255});
    c.fill(capsule(4.8f, 10.0f, 2.2f, 16.5f, 1.2f), skin);
    c.fill(capsule(11.2f, 10.0f, 13.8f, 16.5f, 1.2f), skin);
    c.fill(capsule(6.6f, 17.0f, 6.0f, 26.0f, 1.4f), trousers);
    c.fill(capsule(9.4f, 17.0f, 10.0f, 26.0f, 1.4f), trousers);
    // The shirt comes after the limbs so that it covers their rounded upper ends; the trousers
    // begin at 17.0 - 1.4 = 15.6, well above its hem at 18.5.
    c.fill(rounded_box(4.0f, 8.3f, 12.0f, 18.5f, 1.8f), shirt);
    c.fill(circle(8.0f, 12.5f, 1.6f), Rgba{255, 220, 40, 255});
    c.fill(ellipse(5.5f, 27.3f, 2.2f, 1.3f), black);
    c.fill(ellipse(10.5f, 27.3f, 2.2f, 1.3f), black);
    c.fill(circle(8.0f, 4.4f, 3.3f), skin);
    c.fill(both(circle(8.0f, 4.2f, 3.5f), box(0, 0, 16, 3.4f)), Rgba{90, 50, 20, 255});
}

void paint_no_entry(IconCanvas& c)
{
    c.fill(circle(7.5f, 7.5f, 7.3f), Rgba{150, 0, 0, 255});
    c.fill(circle(7.5f, 7.5f, 6.5f), Rgba{225, 25, 25, 255});
    c.fill(box(3.0f, 6.2f, 12.0f, 8.8f), white);
}

void paint_monitor(IconCanvas& c)
{
    // The stand overlaps both the frame (down to 24) and the base (from 27), so no gap shows
    // between them.
    c.fill(box(14, 23, 18, 27.5f), Rgba{90, 90, 100, 255});
    c.fill(rounded_box(8, 27, 24, 30, 1.2f), Rgba{70, 70, 80, 255});
    c.fill(rounded_box(1, 4, 31, 24, 2), Rgba{60, 60, 70, 255});
    c.fill(box(3, 6, 29, 22), Rgba{60, 150, 230, 255});
    c.fill(box(3, 17, 29, 22), Rgba{40, 170, 90, 255});
    c.fill(rounded_box(11, 8.5f, 15, 10.5f, 0.6f), Rgba{35, 35, 40, 255});
    c.fill(rounded_box(8, 10, 24, 20, 1.5f), Rgba{35, 35, 40, 255});
    c.fill(circle(16, 15, 3.8f), Rgba{190, 190, 200, 255});
    c.fill(circle(16, 15, 2.6f), Rgba{20, 20, 60, 255});
    c.fill(circle(15.0f, 14.0f, 0.8f), white);
    c.fill(box(20.5f, 11.2f, 22.5f, 12.6f), Rgba{255, 230, 120, 255});
}

}  // namespace

const std::vector<IconPicture>& icon_pictures()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<IconPicture> icons = {
        {1, "chip.ico", 64, 64},      {2, "chip_vote.ico", 64, 64},     {3, "smiley.ico", 15, 15},
        {4, "cool_grin.ico", 15, 15}, {5, "question_mark.ico", 15, 15}, {6, "figure.ico", 16, 29},
        {7, "no_entry.ico", 15, 15},  {8, "monitor.ico", 32, 32},
    };
    return icons;
}

std::vector<uint8_t> paint_icon(const IconPicture& icon)
{
    IconCanvas canvas(icon.width, icon.height);
    switch (icon.id) {
    // Ids 1 and 2 share one picture and differ only in file name.
    case 1:
    case 2: paint_chip(canvas); break;
    case 3: paint_smiley(canvas); break;
    case 4: paint_cool_grin(canvas); break;
    case 5: paint_question_mark(canvas); break;
    case 6: paint_figure(canvas); break;
    case 7: paint_no_entry(canvas); break;
    case 8: paint_monitor(canvas); break;
    // An unknown id leaves the canvas unpainted, giving a fully transparent picture of the
    // requested size.
    default: break;
    }
    return canvas.rgba();
}

std::vector<uint8_t> icon_file_bytes(const IconPicture& icon)
{
    return ico_with_png(icon.width, icon.height, paint_icon(icon));
}

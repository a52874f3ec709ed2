// The display drawn for real (Wine's or Windows' GL) and read back: window,
// context, background, picture, noise, logo bounce and scroller window.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "display/cracktro_scene.h"
#include "display/display_window.h"
#include "display/display_state.h"
#include "display/frame_layout.h"
#include "display/frame_renderer.h"
#include "display/gl_context.h"
#include "display/noise.h"
#include "display/scene_textures.h"
#include "tests/display/gl/gl_harness.h"

namespace {

class DisplayGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness_ = &display_harness();
        ASSERT_NE(harness_->display, nullptr);
        ASSERT_NE(harness_->gl_context, nullptr)
            << "no GL context (are the i386 Mesa packages there?)";
        reset_display_state();
    }
    const DisplayHarness* harness_ = nullptr;
};

void expect_near(const Rgba& got, const Rgba& want, int tolerance, const std::string& where)
{
    EXPECT_NEAR(got.red, want.red, tolerance) << where;
    EXPECT_NEAR(got.green, want.green, tolerance) << where;
    EXPECT_NEAR(got.blue, want.blue, tolerance) << where;
}

Rgba to_rgba(const CornerColour& c) { return {c.red, c.green, c.blue, c.alpha}; }

// A picture of width x height texels, white where (x + y) is even, black
// elsewhere; rows from t = 0.
std::vector<uint8_t> checkerboard(int width, int height)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    }
    return rgba;
}

// The display window's pixels (GDI) against the target's (GL): the same
// frame, pixel for pixel, where the last frame was copied in whole.
void expect_window_shows_the_frame(HWND display, const std::string& when)
{
    const ViewPixels drawn = ViewPixels::read();
    HDC window_dc = GetDC(display);
    HDC memory = CreateCompatibleDC(window_dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 340;
    info.bmiHeader.biHeight = 180;  // bottom row first, as GL reads
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, 340, 180, window_dc, 0, 0, SRCCOPY);
    GdiFlush();
    int differing = 0;
    const auto* bgrx = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 340; ++x) {
            const uint8_t* p = bgrx + (static_cast<size_t>(y) * 340 + x) * 4;
            const Rgba want = drawn.at(x, y);
            if (p[2] != want.red || p[1] != want.green || p[0] != want.blue)
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << when << ": the window does not hold the frame";
    SelectObject(memory, previous);
    DeleteObject(copy);
    DeleteDC(memory);
    ReleaseDC(display, window_dc);
}

TEST_F(DisplayGl, ChildCoversTheFramesClientArea)
{
    EXPECT_EQ(display_state.view_width, 340);
    EXPECT_EQ(display_state.view_height, 180);
    RECT client{};
    GetClientRect(harness_->host, &client);
    EXPECT_EQ(client.right - client.left, 340);
    EXPECT_EQ(client.bottom - client.top, 180);
    RECT child{};
    GetWindowRect(harness_->display, &child);
    MapWindowPoints(HWND_DESKTOP, harness_->host, reinterpret_cast<POINT*>(&child), 2);
    EXPECT_EQ(child.left, 0);
    EXPECT_EQ(child.top, 0);
    EXPECT_EQ(child.right, 340);
    EXPECT_EQ(child.bottom, 180);
    EXPECT_EQ(GetWindowLongA(harness_->display, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_POPUP),
              WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(GetWindowLongA(harness_->display, GWL_EXSTYLE), 0);
}

TEST_F(DisplayGl, ClassOwnsItsDcAndErasesBlack)
{
    WNDCLASSA window_class{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "Cracktro", &window_class));
    EXPECT_EQ(window_class.style, static_cast<UINT>(CS_OWNDC));
    EXPECT_EQ(window_class.lpfnWndProc, display_window_proc);
    EXPECT_EQ(window_class.hbrBackground, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(window_class.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(window_class.hIcon, LoadIconA(nullptr, IDI_APPLICATION));
}

TEST_F(DisplayGl, CloseQuitsTheProgramAndCreateDestroyAreSwallowed)
{
    MSG message{};
    // Dispatched, so that paints validate; bounded, as Wine may keep posting.
    for (int i = 0; i < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        DispatchMessageA(&message);
    }
    EXPECT_EQ(display_window_proc(harness_->display, WM_CREATE, 0, 0), 0);
    EXPECT_EQ(display_window_proc(harness_->display, WM_DESTROY, 0, 0), 0);
    EXPECT_TRUE(IsWindow(harness_->display));
    EXPECT_EQ(SendMessageA(harness_->display, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(harness_->display));  // closing destroys nothing
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    // Erasing is left to the paint, which covers the whole view: non-zero.
    HDC dc = GetDC(harness_->display);
    EXPECT_NE(
        display_window_proc(harness_->display, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(harness_->display, dc);
}

// The child is a plain GDI window: Wine never shows a GL child. The context
// draws into the target the run forces, over the whole view.
TEST_F(DisplayGl, ContextDrawsOffScreenOverTheWholeView)
{
    EXPECT_EQ(wglGetCurrentContext(), harness_->gl_context);
    EXPECT_EQ(harness_->display_pixel_format, 0) << "the display window has a pixel format";
    ASSERT_TRUE(current_render_target().has_value());
    if (forced_render_target()) {
        EXPECT_EQ(current_render_target(), forced_render_target());
    }
    HDC target_dc = wglGetCurrentDC();
    ASSERT_NE(target_dc, nullptr);
    EXPECT_NE(target_dc, harness_->device_context);
    PIXELFORMATDESCRIPTOR format{};
    DescribePixelFormat(target_dc, GetPixelFormat(target_dc), sizeof(format), &format);
    EXPECT_TRUE(format.dwFlags & PFD_SUPPORT_OPENGL);
    if (current_render_target() == RenderTarget::framebuffer_object) {
        // A hidden top-level window lends the context its DC.
        HWND owner = WindowFromDC(target_dc);
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(GetParent(owner), nullptr);
        EXPECT_FALSE(IsWindowVisible(owner));
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
        EXPECT_NE(bound, 0) << "no FBO bound";
    } else {
        EXPECT_EQ(GetObjectType(target_dc), static_cast<DWORD>(OBJ_MEMDC));
        EXPECT_TRUE(format.dwFlags & PFD_DRAW_TO_BITMAP);
        BITMAP bitmap{};
        GetObjectA(GetCurrentObject(target_dc, OBJ_BITMAP), sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, 340);
        EXPECT_EQ(bitmap.bmHeight, 180);
        EXPECT_EQ(bitmap.bmBitsPixel, 32);
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 340);
    EXPECT_EQ(viewport[3], 180);
}

TEST_F(DisplayGl, BackgroundWithoutPictureShowsTheCornerColours)
{
    for (float phase : {0.0f, 0.8f, 2.7f, 5.3f}) {
        display_state.clock.colour_phase = phase;
        draw_frame();
        const ViewPixels pixels = ViewPixels::read();
        const auto corners = background_colours(phase, false);
        const std::string at = "phase " + std::to_string(phase);
        // Corner pixels lie half a pixel in: the gradients move at most ~1.5 per pixel.
        expect_near(pixels.at(0, 179), to_rgba(corners[0]), 3, at + " top-left");
        expect_near(pixels.at(339, 179), to_rgba(corners[1]), 3, at + " top-right");
        expect_near(pixels.at(339, 0), to_rgba(corners[2]), 3, at + " bottom-right");
        expect_near(pixels.at(0, 0), to_rgba(corners[3]), 3, at + " bottom-left");
    }
}

TEST_F(DisplayGl, PictureIsStretchedOverTheViewWithCrispTexels)
{
    // 5 x 3 texels over 340 x 180 pixels: 68 x 60 pixels each, all four
    // corner texels white so the corners show the tint itself.
    const uint32_t picture = upload_rgba(5, 3, checkerboard(5, 3));
    display_set_picture(5, 3, picture);
    EXPECT_EQ(display_picture_texture(), picture);
    display_state.clock.colour_phase = 1.3f;
    draw_frame();
    const ViewPixels pixels = ViewPixels::read();
    int misplaced = 0, in_between = 0;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 340; ++x) {
            const Rgba p = pixels.at(x, y);
            const int sum = p.red + p.green + p.blue;
            // Every tint corner has a channel of 200 or more, so a white texel
            // sums to 200 or more wherever it lies; black stays black.
            if (sum > 10 && sum < 190)
                ++in_between;
            const bool white = (x / 68 + y / 60) % 2 == 0;
            const bool on_edge = x % 68 == 0 || x % 68 == 67 || y % 60 == 0 || y % 60 == 59;
            if (!on_edge && (sum >= 190) != white)
                ++misplaced;
        }
    }
    EXPECT_EQ(in_between, 0) << "filtered, not crisp";
    EXPECT_EQ(misplaced, 0);
    const auto tint = background_colours(1.3f, true);
    expect_near(pixels.at(0, 179), to_rgba(tint[0]), 3, "top-left");
    expect_near(pixels.at(339, 179), to_rgba(tint[1]), 3, "top-right");
    expect_near(pixels.at(339, 0), to_rgba(tint[2]), 3, "bottom-right");
    expect_near(pixels.at(0, 0), to_rgba(tint[3]), 3, "bottom-left");

    display_set_picture(640, 480, 0);
    EXPECT_EQ(display_picture_texture(), 0u);
    EXPECT_EQ(display_state.scene.picture_width, 640);
    EXPECT_EQ(display_state.scene.picture_height, 480);
    draw_frame();
    expect_near(ViewPixels::read().at(0, 0), to_rgba(background_colours(1.3f, false)[3]), 3,
                "colours alone again");
    glDeleteTextures(1, &picture);
}

TEST_F(DisplayGl, NoiseShowsAs16By8FlatBlocks)
{
    std::srand(1234);
    const std::vector<uint8_t> noise = make_noise_bytes();
    const uint32_t noise_texture = create_noise_texture(noise);
    const uint32_t white = create_noise_texture(std::vector<uint8_t>(128, 255));
    display_state.clock.colour_phase = 0.6f;
    display_set_picture(0, 0, white);
    draw_frame();
    const ViewPixels tint = ViewPixels::read();
    display_set_picture(0, 0, noise_texture);
    draw_frame();
    const ViewPixels shown = ViewPixels::read();
    int wrong = 0;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 340; ++x) {
            // Skip the pixels on a block's edge (blocks are 21.25 x 22.5 pixels).
            const double bx = x * 16.0 / 340, by = y * 8.0 / 180;
            if (bx - static_cast<int>(bx) < 0.05 || bx - static_cast<int>(bx) > 0.95)
                continue;
            if (by - static_cast<int>(by) < 0.05 || by - static_cast<int>(by) > 0.95)
                continue;
            // The first row of bytes lies at t = 0, the bottom of the view.
            const int expected = noise[static_cast<int>(by) * 16 + static_cast<int>(bx)];
            const Rgba t = tint.at(x, y), s = shown.at(x, y);
            const int base = std::max(t.red, std::max(t.green, t.blue));
            const int got = base == t.red ? s.red : base == t.green ? s.green : s.blue;
            if (std::abs(got * 255 / base - expected) > 4)
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    if (const std::string path = shown.save_png("display_noise_frame.png"); !path.empty()) {
        std::printf("noise frame saved as %s\n", path.c_str());
    }
    GLuint names[2] = {noise_texture, white};
    glDeleteTextures(2, names);
}

// The red channel at row y of column x when three logo copies of opaque red
// lie over black at the given centre heights (view units), alphas 130, 110, 255.
int expected_logo_red(int y, const float heights[3], bool* near_edge)
{
    double red = 0;
    const int alphas[3] = {130, 110, 255};
    const int order[3] = {0, 1, 2};
    *near_edge = false;
    for (int copy : order) {
        const double centre = (1.0 + heights[copy]) * 90.0;  // pixels from the bottom
        const double row = y + 0.5;
        if (std::abs(row - (centre - 64)) < 1.0 || std::abs(row - (centre + 64)) < 1.0)
            *near_edge = true;
        if (row > centre - 64 && row < centre + 64)
            red = alphas[copy] + red * (255 - alphas[copy]) / 255.0;
    }
    return static_cast<int>(red + 0.5);
}

TEST_F(DisplayGl, LogoAndItsCopiesSitWhereTheBounceThrowsThem)
{
    const uint32_t black = upload_rgba(1, 1, {0, 0, 0, 255});
    std::vector<uint8_t> red_square;
    for (int i = 0; i < 128 * 128; ++i)
        red_square.insert(red_square.end(), {255, 0, 0, 255});
    const uint32_t logo = upload_rgba(128, 128, red_square);
    display_set_picture(1, 1, black);
    display_state.scene.logo_texture = logo;
    for (float bounce : {0.0f, 0.15f, 0.45f, 1.0f}) {
        display_state.scene.bounce_timer.store(bounce);
        draw_frame();
        const ViewPixels pixels = ViewPixels::read();
        const float heights[3] = {logo_height(bounce, 0.1f), logo_height(bounce, 0.2f),
                                  logo_height(bounce, 0.0f)};
        for (int y = 0; y < 180; ++y) {
            bool near_edge = false;
            const int red = expected_logo_red(y, heights, &near_edge);
            if (near_edge)
                continue;
            EXPECT_NEAR(pixels.at(170, y).red, red, 3) << "bounce " << bounce << " row " << y;
        }
        // 128 pixels wide, centred: columns 106 to 233.
        const int row = static_cast<int>((1.0 + heights[2]) * 90.0);
        EXPECT_EQ(pixels.at(105, row).red, 0) << "bounce " << bounce;
        EXPECT_EQ(pixels.at(106, row).red, 255) << "bounce " << bounce;
        EXPECT_EQ(pixels.at(233, row).red, 255) << "bounce " << bounce;
        EXPECT_EQ(pixels.at(234, row).red, 0) << "bounce " << bounce;
    }
    GLuint names[2] = {black, logo};
    glDeleteTextures(2, names);
}

// A font strip that is solid white in every cell but the blank one, so each
// drawn letter is a plain 9-pixel-wide bar.
uint32_t solid_font()
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const uint8_t alpha = x >= 942 && x <= 950 ? 0 : 255;
            rgba.insert(rgba.end(), {255, 255, 255, alpha});
        }
    }
    return upload_rgba(1024, 32, rgba);
}

bool column_has_letter(const ViewPixels& pixels, int x)
{
    for (int y = 0; y < 180; ++y) {
        const Rgba p = pixels.at(x, y);
        if (p.red > 200 && p.green > 200 && p.blue > 200)
            return true;
    }
    return false;
}

TEST_F(DisplayGl, OnlyLettersInsideTheVisibilityWindowAreDrawn)
{
    const uint32_t black = upload_rgba(1, 1, {0, 0, 0, 255});
    const uint32_t font = solid_font();
    display_set_picture(1, 1, black);
    display_state.scene.font_texture = font;
    std::string text(1216, 'H');
    text[99] = ' ';
    display_state.scene.letters = make_letters(text.c_str(), 1217);
    display_state.scene.letter_count = 1217;
    // At 100.7 letters 62 to 100 are drawn. Letter 100 spans pixels 329.2 to
    // 338.2; letter 101 would already cover columns 338 and 339 but is not
    // drawn. Letter 99, a space, draws nothing over 320.2 to 329.2.
    display_state.clock.scroll_position = 100.7f;
    draw_frame();
    const ViewPixels pixels = ViewPixels::read();
    EXPECT_TRUE(column_has_letter(pixels, 0));    // letter 63, from -3.8 to 5.2
    EXPECT_TRUE(column_has_letter(pixels, 315));  // letter 98
    for (int x = 321; x <= 328; ++x)
        EXPECT_FALSE(column_has_letter(pixels, x)) << "column " << x;
    for (int x = 330; x <= 337; ++x)
        EXPECT_TRUE(column_has_letter(pixels, x)) << "column " << x;
    EXPECT_FALSE(column_has_letter(pixels, 338));
    EXPECT_FALSE(column_has_letter(pixels, 339));

    // Letter 100 centred on the right edge: it covers the last columns.
    display_state.clock.scroll_position = 100.0f;
    draw_frame();
    const ViewPixels edge = ViewPixels::read();
    EXPECT_TRUE(column_has_letter(edge, 339));
    EXPECT_TRUE(column_has_letter(edge, 336));
    GLuint names[2] = {black, font};
    glDeleteTextures(2, names);
}

TEST_F(DisplayGl, RenderFrameAdvancesByTheClockAndPresents)
{
    display_state.scene.bounce_timer.store(0.0f);
    const int32_t start = static_cast<int32_t>(clock());
    display_state.clock.previous_ticks = start - 500;
    display_state.clock.scroll_position = 0;
    render_frame(harness_->device_context);
    EXPECT_EQ(display_state.clock.previous_ticks, display_state.clock.current_ticks);
    const float dt = (display_state.clock.current_ticks - start + 500) / 1000.0f;
    EXPECT_GE(dt, 0.5f);
    EXPECT_LT(dt, 1.5f);
    EXPECT_FLOAT_EQ(display_state.clock.scroll_position, 10 * dt);
    EXPECT_FLOAT_EQ(display_state.clock.colour_phase, dt);
    EXPECT_FLOAT_EQ(display_state.scene.bounce_timer.load(), dt);
    expect_window_shows_the_frame(harness_->display, "after render_frame");
}

// A side dialog over the view and gone again: the paint puts the last frame
// back, with no new frame drawn.
TEST_F(DisplayGl, PaintCopiesTheLastFrameAgain)
{
    display_state.clock.colour_phase = 2.0f;
    render_frame(harness_->device_context);
    HDC dc = GetDC(harness_->display);
    RECT all{0, 0, 340, 180};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(harness_->display, dc);
    InvalidateRect(harness_->display, nullptr, TRUE);
    UpdateWindow(harness_->display);
    expect_window_shows_the_frame(harness_->display, "after WM_PAINT");
}

}  // namespace

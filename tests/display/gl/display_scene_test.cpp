// The scene with its real font and logo, decoded by the image library from
// this program's resources, drawn and read back; one frame saved as a PNG.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "display/cracktro_scene.h"
#include "display/frame_renderer.h"
#include "display/display_state.h"
#include "display/noise.h"
#include "display/scene_textures.h"
#include "display/scroller_text.h"
#include "shared/resource_ids.h"
#include "tests/display/gl/gl_harness.h"

namespace {

// The logo's plate covers picture rows 10 to 117 (from its top) and is
// transparent above and below.
constexpr int plate_top = 10;
constexpr int plate_bottom = 117;

class DisplayScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(display_harness().gl_context, nullptr);
        reset_display_state();
    }
};

GLint texture_size(uint32_t texture, GLenum which)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &value);
    return value;
}

bool lit(const Rgba& p) { return p.red + p.green + p.blue > 30; }

TEST_F(DisplayScene, FontAndLogoComeFromTheProgramsResources)
{
    const uint32_t font = load_resource_texture(IDR_FONT);
    const uint32_t logo = load_resource_texture(IDR_LOGO);
    ASSERT_NE(font, 0u);
    ASSERT_NE(logo, 0u);
    EXPECT_EQ(texture_size(font, GL_TEXTURE_WIDTH), 1024);
    EXPECT_EQ(texture_size(font, GL_TEXTURE_HEIGHT), 32);
    EXPECT_EQ(texture_size(logo, GL_TEXTURE_WIDTH), 128);
    EXPECT_EQ(texture_size(logo, GL_TEXTURE_HEIGHT), 128);
    EXPECT_EQ(load_resource_texture(999), 0u) << "a missing resource gives no texture";
    GLuint names[2] = {font, logo};
    glDeleteTextures(2, names);
}

TEST_F(DisplayScene, LogoPlateShowsRightSideUpWhereTheBouncePutsIt)
{
    const uint32_t black = upload_rgba(1, 1, {0, 0, 0, 255});
    const uint32_t logo = load_resource_texture(IDR_LOGO);
    display_set_picture(1, 1, black);
    display_state.scene.logo_texture = logo;
    struct Case {
        float bounce;
        double centre;
    };  // centre: pixels from the bottom
    for (const Case& c : {Case{1.0f, 81.0}, Case{0.0f, 112.5}}) {
        display_state.scene.bounce_timer.store(c.bounce);
        draw_frame();
        const ViewPixels pixels = ViewPixels::read();
        // Picture row r (from the top) lies at centre + 64 - r - 1 from the bottom.
        const double top_edge = c.centre + 64 - plate_top;
        const double bottom_edge = c.centre + 64 - plate_bottom - 1;
        for (int y = 0; y < 180; ++y) {
            const double row = y + 0.5;
            if (std::abs(row - top_edge) < 1.5 || std::abs(row - bottom_edge) < 1.5)
                continue;
            // Only the logo itself shows above its copies; at rest all three coincide.
            if (c.bounce == 0.0f && row < top_edge - 20)
                break;
            const bool on_plate = row < top_edge && row > bottom_edge;
            EXPECT_EQ(lit(pixels.at(170, y)), on_plate) << "bounce " << c.bounce << " row " << y;
        }
    }
    GLuint names[2] = {black, logo};
    glDeleteTextures(2, names);
}

TEST_F(DisplayScene, ScrollerTextTouchesOnlyTheScrollerBand)
{
    std::srand(5);
    display_state.scene.picture_texture = create_noise_texture(make_noise_bytes());
    display_state.scene.font_texture = load_resource_texture(IDR_FONT);
    display_state.scene.logo_texture = load_resource_texture(IDR_LOGO);
    display_state.scene.bounce_timer.store(0.1f);
    display_state.clock.scroll_position = 52.3f;
    display_state.clock.colour_phase = 3.0f;
    draw_frame();
    const ViewPixels without_letters = ViewPixels::read();
    display_state.scene.letters = make_letters(scroller_text, scroller_text_size);
    display_state.scene.letter_count = scroller_text_size;
    draw_frame();
    const ViewPixels frame = ViewPixels::read();
    int changed_in_band = 0, changed_elsewhere = 0;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 340; ++x) {
            const Rgba a = frame.at(x, y), b = without_letters.at(x, y);
            const bool changed = a.red != b.red || a.green != b.green || a.blue != b.blue;
            // The band: 45 pixels up, +-16 of wave, +-16 x (1.4 + 1.125) of letter.
            (y <= 45 + 16 + 41 ? changed_in_band : changed_elsewhere) += changed;
        }
    }
    EXPECT_GT(changed_in_band, 500);
    EXPECT_EQ(changed_elsewhere, 0);
    const std::string path = frame.save_png("display_frame.png");
    EXPECT_FALSE(path.empty());
    std::printf("frame saved as %s\n", path.c_str());
}

}  // namespace

/*
 * A frame runs in a fixed order: clock, drawing, read-back, copy to the window. draw_frame paints
 * back to front without depth testing, so the logo covers the background and the scroller covers
 * both. The layers share GL state: each sets the texturing and blending it depends on, and pops
 * its matrix changes before the next one starts. Placement and colours come from the layout
 * functions, textures and letters from display_state, whose bounce timer is also written by a
 * music thread.
 */
#include "display/frame_renderer.h"

#include <GL/gl.h>

#include <ctime>

#include "display/display_state.h"
#include "display/frame_layout.h"
#include "display/gl_context.h"

namespace {

// A cell of the font strip: 9 of its 1024 columns.
constexpr float glyph_cell_u = 9.0f / 1024.0f;

void colour(const CornerColour& corner)
{
    glColor4ub(corner.red, corner.green, corner.blue, corner.alpha);
}

void draw_background()
{
    const std::array<CornerColour, 4> corners = background_colours(
        display_state.clock.colour_phase, display_state.scene.picture_texture != 0);
    if (display_state.scene.picture_texture != 0) {
        // The previous frame's scroller left blending on; the picture is drawn opaque, whatever
        // its alpha.
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, display_state.scene.picture_texture);
        // Set on every frame: a picture from SOIL may carry its own filters,
        // and crisp texels are wanted whatever the picture's size.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBegin(GL_QUADS);
        colour(corners[0]);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        colour(corners[1]);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        colour(corners[2]);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        colour(corners[3]);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glEnd();
        return;
    }
    // Blending is left as it is: every alpha is 255, so it cannot show.
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    colour(corners[0]);
    glVertex2f(-1, 1);
    colour(corners[1]);
    glVertex2f(1, 1);
    colour(corners[2]);
    glVertex2f(1, -1);
    colour(corners[3]);
    glVertex2f(-1, -1);
    glEnd();
}

void enable_blended_texturing()
{
    // The background turns blending off with a picture and texturing off without one, so both are
    // enabled again here.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void draw_logo_copy(float height, uint8_t alpha)
{
    glPushMatrix();
    // Moved before it is scaled, so height stays in view units and does not shrink with the quad.
    glTranslatef(0, height, 0);
    // 128 x 128 pixels whatever the view's size.
    glScalef(128.0f / display_state.view_width, 128.0f / display_state.view_height, 1);
    glBegin(GL_QUADS);
    // White leaves the texture's colours unchanged; otherwise the background's last corner colour
    // would tint the logo.
    glColor4ub(255, 255, 255, alpha);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glColor4ub(255, 255, 255, alpha);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glColor4ub(255, 255, 255, alpha);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glColor4ub(255, 255, 255, alpha);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glEnd();
    glPopMatrix();
}

void draw_logo()
{
    enable_blended_texturing();
    glBindTexture(GL_TEXTURE_2D, display_state.scene.logo_texture);
    // Read once, so the three copies share one value even if a cue arrives while they are drawn.
    const float bounce_timer = display_state.scene.bounce_timer.load();
    // The trailing copies first, so the logo itself lies on top.
    for (int copy = 0; copy < 3; ++copy) {
        draw_logo_copy(logo_height(bounce_timer, logo_copy_lag[copy]), logo_copy_alpha[copy]);
    }
}

void draw_scroller()
{
    enable_blended_texturing();
    const float scroll = display_state.clock.scroll_position;
    const float bounce_timer = display_state.scene.bounce_timer.load();
    glPushMatrix();
    // Scroller units: origin on the view's right edge a quarter up from the
    // bottom; one unit is 4.5 pixels across and 16 up, a letter 2 x 2 units.
    glTranslatef(1, -0.5f, 0);
    // On a view 450 wide, a letter's 2 units become 2 x 9 / 450 = 0.04 of the 2-wide span, which
    // is 9 pixels.
    glScalef(9.0f / display_state.view_width, 32.0f / display_state.view_height, 1);
    // Applied inside the scale, at 2 units per letter: a scroll of 10 moves the text 90 pixels
    // left.
    glTranslatef(-2 * scroll, 0, 0);
    const LetterWindow window = visible_letters(scroll, display_state.view_width);
    for (uint32_t i = 0; i < display_state.scene.letter_count; ++i) {
        // Widened to a signed type: compared as unsigned, a negative window.first would become
        // huge and hide every letter.
        const int64_t index = i;
        if (index >= window.first && index <= window.last) {
            glPushMatrix();
            // The lift comes before the stretch, so a kick enlarges the letter about its own
            // centre without enlarging the offset.
            glTranslatef(0, letter_lift(i, scroll), 0);
            glScalef(1, letter_stretch(i, scroll, bounce_timer), 0);
            draw_letter(display_state.scene.letters[i]);
            glPopMatrix();
        }
        // Outside the test, so skipped letters keep their place and letter i sits 2 x i units
        // along.
        glTranslatef(2, 0, 0);
    }
    glPopMatrix();
}

}  // namespace

void draw_letter(const GlyphQuad& glyph)
{
    const float u = glyph.texture_u;
    const uint8_t(*c)[4] = glyph.corner_colour;
    glBindTexture(GL_TEXTURE_2D, display_state.scene.font_texture);
    glBegin(GL_QUADS);
    glColor4ub(c[0][0], c[0][1], c[0][2], c[0][3]);
    glTexCoord2f(u, 1);
    glVertex2f(-1, 1);
    glColor4ub(c[1][0], c[1][1], c[1][2], c[1][3]);
    glTexCoord2f(u + glyph_cell_u, 1);
    glVertex2f(1, 1);
    glColor4ub(c[2][0], c[2][1], c[2][2], c[2][3]);
    glTexCoord2f(u + glyph_cell_u, 0);
    glVertex2f(1, -1);
    glColor4ub(c[3][0], c[3][1], c[3][2], c[3][3]);
    glTexCoord2f(u, 0);
    glVertex2f(-1, -1);
    glEnd();
}

void draw_frame()
{
    glClearColor(42 / 255.0f, 42 / 255.0f, 42 / 255.0f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_background();
    draw_logo();
    draw_scroller();
}

void render_frame(HDC device_context)
{
    const float dt = start_frame(display_state.clock, static_cast<int32_t>(clock()),
                                 display_state.scene.letter_count, display_state.view_width);
    advance_bounce_timer(display_state.scene.bounce_timer, dt);
    draw_frame();
    finish_frame();
    copy_last_frame(device_context);
    // Stores the reading taken at the start, so the next dt includes the time spent drawing and
    // copying.
    end_frame(display_state.clock);
}

uint32_t display_picture_texture() { return display_state.scene.picture_texture; }

void display_set_picture(int32_t width, int32_t height, uint32_t texture)
{
    display_state.scene.picture_width = width;
    display_state.scene.picture_height = height;
    display_state.scene.picture_texture = texture;
}

#include "display/scene_setup.h"

#include <new>

#include "display/display_state.h"
#include "display/noise.h"
#include "display/scene_textures.h"
#include "display/scroller_text.h"
#include "shared/resource_ids.h"

namespace {

// The beat: instrument 6 (low word, from 1), any note (high word 0xFFFF).
constexpr DWORD beat_instrument_any_note = 0xFFFF0006;

void make_scene_letters()
{
    // Without memory for the letters the scroller stays empty; the rest of
    // the display still runs.
    try {
        display_state.scene.letters = make_letters(scroller_text, scroller_text_size);
        display_state.scene.letter_count = scroller_text_size;
    } catch (const std::bad_alloc&) {
        display_state.scene.letters.clear();
        display_state.scene.letter_count = 0;
    }
}

}  // namespace

void CALLBACK on_music_beat(HSYNC, DWORD, DWORD)
{
    kick_bounce_timer(display_state.scene.bounce_timer);
}

void build_scene()
{
    display_state.scene.bounce_timer.store(0.0f);
    BASSMOD_MusicSetSync(BASS_SYNC_MUSICINST, beat_instrument_any_note, on_music_beat, 0);
    // The filters are set by the renderer before every picture draw, which
    // also makes this single-level texture complete.
    display_state.scene.picture_texture = create_noise_texture(make_noise_bytes());
    make_scene_letters();
    display_state.scene.font_texture = load_resource_texture(IDR_FONT);
    display_state.scene.logo_texture = load_resource_texture(IDR_LOGO);
}

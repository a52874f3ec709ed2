/*
 * Plays a module from memory to its end or to a time limit, through our player or libopenmpt for
 * sound and through libxmp for tick positions. Both sound paths pull 16-bit blocks and pass them
 * to append, so they share one float scale and can be compared directly. A module that fails to
 * load gives an empty result. Each call creates and releases its own player.
 */
#include "tests/bassmod/reference/reference_players.h"

#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <memory>
#include <string>

std::vector<float> StereoRender::mono() const
{
    std::vector<float> m(left.size());
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = 0.5f * (left[i] + right[i]);
    return m;
}

namespace {

void append(StereoRender& r, const int16_t* frames, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5; 32767 lands just below 1.
        r.left.push_back(frames[2 * i] / 32768.0f);
        r.right.push_back(frames[2 * i + 1] / 32768.0f);
    }
}

}  // namespace

StereoRender render_ours(const std::vector<uint8_t>& module, double max_seconds,
                         std::vector<XmNoteStrike>* strikes)
{
    StereoRender r;
    std::string why;
    auto player = XmPlayer::load(module.data(), module.size(), &why);
    if (!player)
        return r;
    player->start(reference_rate, false);
    const size_t limit = static_cast<size_t>(max_seconds * reference_rate);
    std::vector<int16_t> block(4096 * 2);
    while (r.left.size() < limit) {
        // The last request is cut to what remains: one second is 44100 frames, ten blocks of 4096
        // and one of 3140. The result therefore doesn't pass the limit.
        const size_t n =
            player->render(block.data(), std::min<size_t>(4096, limit - r.left.size()));
        append(r, block.data(), n);
        // Strikes are fetched before the end test, so those from the final call are not lost.
        if (strikes)
            player->take_strikes(*strikes);
        if (n == 0)
            break;
    }
    return r;
}

StereoRender render_openmpt(const std::vector<uint8_t>& module, double max_seconds)
{
    StereoRender r;
    openmpt_module* m =
        openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr);
    if (!m)
        return r;
    // A filter length of 2 selects linear interpolation; libopenmpt's default is a longer filter,
    // which would change the spectrum.
    openmpt_module_set_render_param(m, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    const size_t limit = static_cast<size_t>(max_seconds * reference_rate);
    std::vector<int16_t> block(4096 * 2);
    while (r.left.size() < limit) {
        const size_t n = openmpt_module_read_interleaved_stereo(
            m, reference_rate, std::min<size_t>(4096, limit - r.left.size()), block.data());
        append(r, block.data(), n);
        // Zero frames means the song has ended, since libopenmpt plays it once by default.
        if (n == 0)
            break;
    }
    openmpt_module_destroy(m);
    return r;
}

std::vector<ReferenceTick> libxmp_timeline(const std::vector<uint8_t>& module, double max_seconds)
{
    std::vector<ReferenceTick> ticks;
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module_from_memory(ctx, module.data(), static_cast<long>(module.size())) != 0) {
        // Nothing was loaded, so only the context needs freeing.
        xmp_free_context(ctx);
        return ticks;
    }
    xmp_start_player(ctx, static_cast<int>(reference_rate), 0);
    xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    uint64_t frame = 0;
    const uint64_t limit = static_cast<uint64_t>(max_seconds * reference_rate);
    xmp_frame_info info;
    while (frame < limit && xmp_play_frame(ctx) == 0) {
        xmp_get_frame_info(ctx, &info);
        // Leave before recording the tick, so the list holds no position from a second pass
        // through the song.
        if (info.loop_count > 0)
            break;
        // The tick is stored with its start, then frame moves on by its length. Format 0 is 16-bit
        // stereo, 4 bytes a frame: at tempo 125 a tick is 3528 bytes, or 882 frames.
        ticks.push_back(ReferenceTick{frame, info.pos, info.row, info.frame});
        frame += static_cast<uint64_t>(info.buffer_size / 4);
    }
    // Teardown runs in reverse: stop the player, release the module, then free the context.
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return ticks;
}

// Modules come from disk and from the program's resources: the music
// library's loader must refuse or accept any bytes without a fault, and an
// accepted module must play: a few seconds rendered, at a low rate so that
// more of the song (and more of its effects) is heard per input.
#include "platform/bassmod/xm_player.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t sample_rate = 8000;
constexpr size_t seconds = 4;
constexpr size_t chunk_frames = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The last byte chooses looping; the module is every byte before it, in
    // a buffer of its own size, so that a read past the module is caught.
    const bool loop = data[size - 1] & 1;
    const std::vector<uint8_t> module(data, data + size - 1);
    std::string why;
    std::unique_ptr<XmPlayer> player = XmPlayer::load(module.data(), module.size(), &why);
    if (!player) {
        if (why.empty())
            __builtin_trap();  // every refusal says why
        return 0;
    }
    player->start(sample_rate, loop);
    std::vector<int16_t> out(chunk_frames * 2);
    std::vector<XmNoteStrike> strikes;
    for (size_t done = 0; done < sample_rate * seconds;) {
        const size_t got = player->render(out.data(), chunk_frames);
        if (got > chunk_frames)
            __builtin_trap();
        done += got;
        if (got < chunk_frames) {
            if (loop || !player->ended())
                __builtin_trap();  // only a song without looping ends
            break;
        }
    }
    player->take_strikes(strikes);
    return 0;
}

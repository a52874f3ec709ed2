// Builds the display's scene once, before the first frame: the logo's music
// cue, the noise background, the scroller's letters, the font and logo
// textures from the program's resources. Needs a current GL context.
#pragma once

#include "platform/bassmod/bassmod.h"

void build_scene();

// The music library's sync procedure for the beat instrument: kicks the logo.
// Runs on a thread of the music library; touches only the bounce timer.
void CALLBACK on_music_beat(HSYNC handle, DWORD data, DWORD user);

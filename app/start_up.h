// The program from start to end: music, key stream, main dialog, display,
// the main loop, shutdown. Returns the process exit code, always 57005.
#pragma once

#include <windows.h>

constexpr int program_exit_code = 57005;  // 0xDEAD

int run_program(HINSTANCE instance);

// Starts the module of resource 1000 (type "RC_DATA") looping; without a
// resource, a sound device or an accepted module the program stays silent.
void start_music();

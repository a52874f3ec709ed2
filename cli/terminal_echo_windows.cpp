/*
 * The constructor clears the console's echo bit and keeps the old mode in saved_, from which the
 * destructor restores it.
 */
#include "cli/terminal_echo.h"

#include "cli/translation.h"

#include <windows.h>

#include <cstdio>

struct SavedTerminal {
    DWORD console_mode;
};

EchoOff::EchoOff()
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails on a file or a pipe: nothing is shown there.
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode))
        return;
    if (!SetConsoleMode(input, mode & ~DWORD{ENABLE_ECHO_INPUT}))
        return;
    // Set only once the mode was changed, so the destructor leaves an untouched console alone.
    saved_.reset(new SavedTerminal{mode});
    std::fputs(tr("Password: "), stderr);
    std::fflush(stderr);
}

EchoOff::~EchoOff()
{
    if (!saved_)
        return;
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), saved_->console_mode);
    // Ends the prompt's line, as the typed Enter was not echoed.
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

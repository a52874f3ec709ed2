/*
 * The constructor turns echo off and keeps the earlier settings in saved_, from which the
 * destructor restores them.
 */
#include "cli/terminal_echo.h"

#include "cli/translation.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

struct SavedTerminal {
    termios settings;
};

EchoOff::EchoOff()
{
    termios settings;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &settings) != 0)
        return;
    termios quiet = settings;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    // TCSAFLUSH drops input not yet read, so keys typed before the prompt do not join the
    // password.
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0)
        return;
    saved_.reset(new SavedTerminal{settings});
    std::fputs(tr("Password: "), stderr);
    std::fflush(stderr);
}

EchoOff::~EchoOff()
{
    if (!saved_)
        return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_->settings);
    // The Enter that ended the password was not echoed.
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

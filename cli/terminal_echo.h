// Keeps a password typed at a terminal (or a Windows console) off the screen:
// while an EchoOff lives, standard input's echo is off and a "Password: "
// prompt stands on standard error. Does nothing when standard input is not a
// terminal (a file or a pipe). One implementation per platform:
// terminal_echo.cpp (termios), terminal_echo_windows.cpp (console mode).
#pragma once

#include <memory>

struct SavedTerminal;  // the settings to put back, defined by each platform

class EchoOff {
public:
    EchoOff();
    ~EchoOff();
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    std::unique_ptr<SavedTerminal> saved_;  // null when the echo was left alone
};

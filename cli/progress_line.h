// A one-line progress report on standard error for long work: it appears
// once the work has taken a second, is redrawn in place ("\r") as the work
// tells it how far it is, and is wiped when the work ends. Only where
// standard error is a terminal and -q was not given; elsewhere it does
// nothing, so pipes and logs never see it.
//
// A ticker thread draws it, so that it shows even while the work is held up
// (a slow disk, standard input). Everything else the tool writes to a
// terminal while it is up goes through write_around_progress, which takes
// the line away first: the line never splits another.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class ProgressLine {
public:
    // `wanted`: the user did not ask for quiet. The line is shown when that
    // holds and standard error is a terminal. One line at a time.
    explicit ProgressLine(bool wanted);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // What the line says from now on (UTF-8, without line end).
    void set(const std::string& text);

    struct State;

private:
    std::unique_ptr<State> state_;  // null when not shown
};

// Writes `length` bytes to `stream` (and flushes it) with the progress line,
// if one is up, taken away first; it comes back at the next tick.
void write_around_progress(std::FILE* stream, const char* data, size_t length);

// "512 B", "15 KiB", "3 MiB", "2 GiB": a whole number of the largest unit
// that keeps it at least 10 (so that a rounded figure still says much), in
// the user's language.
std::string byte_count_text(uint64_t bytes);

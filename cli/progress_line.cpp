/*
 * A ticker thread redraws one line on standard error, while the working thread only replaces the
 * text to show. State holds what both use under one mutex, and `drawn` records what is on the
 * screen, so that later output knows how much to blank. write_around_progress reaches the line
 * through `current`, wipes it and writes under that same mutex, leaving the redraw to the ticker.
 */
#include "cli/progress_line.h"

#include "cli/standard_streams.h"
#include "cli/translation.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

constexpr auto shown_after = std::chrono::seconds(1);
constexpr auto tick = std::chrono::milliseconds(100);

// Characters, not bytes, of UTF-8 text: what the terminal's line holds.
size_t width_of(const std::string& text)
{
    size_t width = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "é" (0xC3 0xA9) adds 1.
    for (const char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

}  // namespace

struct ProgressLine::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    const Clock::time_point start = Clock::now();
    std::string text;
    std::string drawn;  // what the terminal shows now; empty when nothing
    std::thread ticker;

    // Callers hold `mutex`.
    void wipe()
    {
        if (drawn.empty())
            return;
        // The second "\r" puts the cursor back at the first column, where the next output starts.
        std::fprintf(stderr, "\r%s\r", std::string(width_of(drawn), ' ').c_str());
        std::fflush(stderr);
        drawn.clear();
    }
    void draw()
    {
        // After a wipe `drawn` is empty, so even an unchanged text is drawn again.
        if (text.empty() || text == drawn || Clock::now() - start < shown_after)
            return;
        const size_t old_width = width_of(drawn), new_width = width_of(text);
        // Covers the tail of a longer old text: going from 12 characters to 9 adds 3 spaces. The
        // test keeps the unsigned subtraction from wrapping.
        const std::string padding(old_width > new_width ? old_width - new_width : 0, ' ');
        std::fprintf(stderr, "\r%s%s", text.c_str(), padding.c_str());
        std::fflush(stderr);
        drawn = text;
    }
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            draw();
            // The wait releases the mutex, which lets set and write_around_progress in; a spurious
            // wake only redraws early.
            wake.wait_for(lock, tick);
        }
        wipe();
    }
};

namespace {

// The line that is up, for write_around_progress; guarded by its own mutex.
ProgressLine::State* current = nullptr;

}  // namespace

ProgressLine::ProgressLine(bool wanted)
{
    if (!wanted || !standard_error_is_terminal())
        return;
    state_ = std::make_unique<State>();
    current = state_.get();
    state_->ticker = std::thread([state = state_.get()] { state->run(); });
}

ProgressLine::~ProgressLine()
{
    if (!state_)
        return;
    {
        // Under the mutex, `stopping` cannot change between the ticker's test and its wait, so the
        // notification is not missed.
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_one();
    // The thread uses State until run returns, so it must end before state_ is freed.
    state_->ticker.join();
    current = nullptr;
}

void ProgressLine::set(const std::string& text)
{
    if (!state_)
        return;
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->text = text;
}

void write_around_progress(std::FILE* stream, const char* data, size_t length)
{
    if (!current) {
        std::fwrite(data, 1, length, stream);
        std::fflush(stream);  // standard error may be buffered (console_text_windows.cpp)
        return;
    }
    std::lock_guard<std::mutex> lock(current->mutex);
    current->wipe();
    std::fwrite(data, 1, length, stream);
    std::fflush(stream);
}

std::string byte_count_text(uint64_t bytes)
{
    const char* units[] = {tr("%s B"), tr("%s KiB"), tr("%s MiB"), tr("%s GiB")};
    size_t unit = 0;
    // Each step rounds down: 15000000 becomes 14648, still at least 10240, then 14, shown as "14
    // MiB".
    while (unit + 1 < sizeof units / sizeof units[0] && bytes >= 1024 * 10) {
        bytes /= 1024;
        ++unit;
    }
    return filled(units[unit], {std::to_string(bytes)});
}

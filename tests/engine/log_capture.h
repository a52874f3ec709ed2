// Collects everything the engine logs while it is alive, for tests that
// compare the log line by line.
#pragma once

#include "engine/log.h"

#include <string>

class LogCapture {
public:
    LogCapture() { set_log_sink(&LogCapture::append, this); }
    ~LogCapture() { set_log_sink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    static void append(const char* text, size_t length, void* context)
    {
        static_cast<LogCapture*>(context)->text_.append(text, length);
    }
    std::string text_;
};

#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

thread_local LogSink current_sink = nullptr;
thread_local void* current_context = nullptr;

}  // namespace

void set_log_sink(LogSink sink, void* context)
{
    current_sink = sink;
    current_context = context;
}

void discard_log(const char*, size_t, void*) {}

void log_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // A vsnprintf pass uses up the list it is given, so measuring works on a copy and args stays
    // fresh for the real pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        return;
    }
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    if (current_sink)
        current_sink(text.data(), static_cast<size_t>(length), current_context);
    else
        std::fwrite(text.data(), 1, static_cast<size_t>(length), stdout);
}

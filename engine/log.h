// The extraction and hiding log: printf-style text written as it is (no
// prefix, time or line end added). By default it goes to standard output; a
// caller (a test, the Linux tool) may redirect it to a sink of its own. The
// sink belongs to the calling thread: a thread that scans pictures for the
// tool keeps its log apart from the others' until the tool prints it.
#pragma once

#include <cstddef>

#if defined(__GNUC__)
#define GRAVULON_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define GRAVULON_PRINTF(fmt, args)
#endif

void log_message(const char* format, ...) GRAVULON_PRINTF(1, 2);

// Receives each formatted message; `context` is the pointer given with it.
using LogSink = void (*)(const char* text, size_t length, void* context);
// For the calling thread only; nullptr restores standard output.
void set_log_sink(LogSink sink, void* context);

// The sink of a quiet run: drops every message.
void discard_log(const char* text, size_t length, void* context);

/*
 * Checks that log_message formats printf-style text and hands it whole to the sink of the calling
 * thread. LogCapture installs itself as that sink when built and removes it when destroyed, so it
 * must exist before the first message a test wants to compare.
 */
#include "engine/log.h"
#include "tests/engine/log_capture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LogMessage, FormatsTheConversionsTheEngineUsesAndAddsNothing)
{
    LogCapture log;
    log_message("Found magic at 0x%X (%u;%u)\n", 0x276u, 30u, 2u);
    log_message("%s failed unhide ! error %i skip the file...\n", "a.bin", -4);
    // No newline here and none in the expected text: line ends come from the caller. %x also gives
    // lowercase digits where %X above gives uppercase.
    log_message(" Params : 0x%x", 0xABCDu);
    EXPECT_EQ(log.text(),
              "Found magic at 0x276 (30;2)\n"
              "a.bin failed unhide ! error -4 skip the file...\n"
              " Params : 0xabcd");
}

TEST(LogMessage, LongMessagesAreWrittenWhole)
{
    LogCapture log;
    const std::string long_text(5000, 'x');
    log_message("%s|", long_text.c_str());
    EXPECT_EQ(log.text(), long_text + "|");
}

// The tool scans pictures on several threads, each keeping its log apart.
TEST(LogMessage, EachThreadHasItsOwnSink)
{
    LogCapture here;
    std::string there;
    std::thread other([&there] {
        set_log_sink(
            [](const char* text, size_t length, void* context) {
                static_cast<std::string*>(context)->append(text, length);
            },
            &there);
        log_message("from %s\n", "the other thread");
        set_log_sink(nullptr, nullptr);
    });
    log_message("from %s\n", "this thread");
    // The other thread appends to there without a lock, so it must have ended before the string is
    // read.
    other.join();
    EXPECT_EQ(here.text(), "from this thread\n");
    EXPECT_EQ(there, "from the other thread\n");
}

}  // namespace

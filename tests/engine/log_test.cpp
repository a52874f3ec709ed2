#include "engine/log.h"
#include "tests/engine/log_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(LogMessage, FormatsTheConversionsTheEngineUsesAndAddsNothing)
{
    LogCapture log;
    log_message("Found magic at 0x%X (%u;%u)\n", 0x276u, 30u, 2u);
    log_message("%s failed unhide ! error %i skip the file...\n", "a.bin", -4);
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

}  // namespace

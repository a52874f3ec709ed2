/*
 * Holds one process-wide pointer to the latest result text, without copying the text.
 */
#include "platform/soil/last_result.h"

#include "platform/soil/SOIL.h"

#include <atomic>

namespace soil_standin {
namespace {

// Atomic, so threads may set and read it concurrently; the latest store replaces any other
// thread's text.
std::atomic<const char*> last_result{"SOIL initialized"};

}  // namespace

void set_last_result(const char* text) { last_result.store(text, std::memory_order_relaxed); }

}  // namespace soil_standin

const char* SOIL_last_result(void)
{
    return soil_standin::last_result.load(std::memory_order_relaxed);
}

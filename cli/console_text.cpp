/*
 * Construction and destruction do nothing here, so no console state is touched.
 */
#include "cli/console_text.h"

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

// Programs of the Linux host started from a Windows test under Wine (as Wine
// starts any Unix program), for what only the X server can tell: the root
// window's pixels, the X clipboard.
#pragma once

#include <string>

// A file of this name in the e2e scratch folder (GRAVULON_E2E_DIR, else /tmp),
// as a Unix path.
std::string unix_scratch(const std::string& name);

// Runs `command` with /bin/sh and waits for `result` (a Unix path) to appear:
// the command must write a temporary file and rename it, so that a file that
// is there is whole. Wine gives no exit code for a Unix child. False when the
// shell did not start or no result came within `timeout_ms`.
bool run_host(const std::string& command, const std::string& result, unsigned timeout_ms = 10000);

// A path quoted for the shell (no single quote inside).
std::string quoted(const std::string& path);

// Why a call of the system failed, in the user's language. The C library's
// own texts are English in the Windows tool whatever the user's language,
// and French on Linux only where glibc's catalogue is installed: the
// reasons the tool meets are worded here (in English as glibc words them),
// so that every line of a run is in one language everywhere.
#pragma once

#include <string>
#include <system_error>

// The reason for errno value `error`.
std::string system_reason(int error);

// The same for an error code of std::filesystem.
std::string system_reason(const std::error_code& error);

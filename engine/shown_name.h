// A stored name as the log shows it. Names come from the picture, outside
// data: a control byte (0x01 to 0x1F, 0x7F) is shown as the four characters
// \xNN (two upper-case hex digits), so that it cannot drive a terminal or
// forge a log line. Every other byte is kept.
#pragma once

#include <string>

std::string shown_name(const std::string& name);

// True for the bytes shown_name escapes (and 0x00).
bool is_control_byte(unsigned char c);

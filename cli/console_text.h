// The tool writes UTF-8 on standard output and standard error on every
// platform. A Windows console shows bytes in its own output code page, so
// while a Utf8Console lives that page is UTF-8 (65001), and the console's
// page is put back afterwards. Elsewhere it does nothing.
#pragma once

class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    unsigned previous_code_page_ = 0;  // 0 when nothing was changed
};

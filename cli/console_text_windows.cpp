#include "cli/console_text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>

namespace {

bool is_console(std::FILE* stream)
{
    DWORD mode;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

}  // namespace

Utf8Console::Utf8Console()
{
    // Without a console (output to a file or a pipe) the bytes pass as they are.
    const UINT page = GetConsoleOutputCP();
    if (page != 0 && page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        previous_code_page_ = page;
    // In text mode the C runtime converts what it writes to a console from
    // the C locale's code page, so UTF-8 "é" would show as "Ã©"; in binary
    // mode the bytes reach the console, which reads them as UTF-8 (and ends
    // a line at "\n" alone). Unbuffered, standard error would hand the
    // console one byte at a time, and a character split across two writes
    // shows as two unknown ones: it is buffered, and every writer of the
    // tool flushes it after its line.
    for (std::FILE* stream : {stdout, stderr})
        if (is_console(stream))
            _setmode(_fileno(stream), _O_BINARY);
    if (is_console(stderr))
        std::setvbuf(stderr, nullptr, _IOFBF, 1 << 12);
}

Utf8Console::~Utf8Console()
{
    if (previous_code_page_ != 0)
        SetConsoleOutputCP(previous_code_page_);
}

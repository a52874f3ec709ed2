#include "cli/console_text.h"

#include <windows.h>

Utf8Console::Utf8Console()
{
    // Without a console (output to a file or a pipe) the bytes pass as they are.
    const UINT page = GetConsoleOutputCP();
    if (page != 0 && page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        previous_code_page_ = page;
}

Utf8Console::~Utf8Console()
{
    if (previous_code_page_ != 0)
        SetConsoleOutputCP(previous_code_page_);
}

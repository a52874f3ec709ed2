#include "cli/held_pictures.h"

#include "cli/picture_input.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

HeldPictures::~HeldPictures()
{
    for (intptr_t handle : handles_)
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}

// Windows cannot open a file by its handle's identity, so the picture is
// held open without sharing deletion: the command's own extraction cannot
// replace it (it says it cannot write), and every worker reads the file as
// it was.
std::string HeldPictures::hold(const std::string& path)
{
    if (is_standard_input(path))
        return path;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return std::string();
    } else {
        handles_.push_back(reinterpret_cast<intptr_t>(handle));
    }
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::u8path(path), ec);
    return ec ? path : absolute.u8string();
}

/*
 * Loads a module file's version resource into one buffer and looks values up in it.
 * read_version_resource fills the block, and both lookups test loaded() first, so a failed load
 * gives empty strings.
 */
#include "tests/support/version_resource.h"

std::string VersionResource::file_version_numbers() const
{
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!loaded() ||
        !VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO))
        return "";
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
           std::to_string(LOWORD(fixed->dwFileVersionLS));
}

std::string VersionResource::text(const char* name) const
{
    char* value = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\040C04E4\\") + name;
    if (!loaded() ||
        !VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
        return "";
    // The value points into the block, so it is copied out to outlive this resource.
    return std::string(value);
}

VersionResource read_version_resource(const std::string& path)
{
    VersionResource resource;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0)
        return resource;
    resource.block.resize(size);
    // A failed read leaves a sized buffer without usable contents; clearing it makes loaded()
    // false.
    if (!GetFileVersionInfoA(path.c_str(), 0, size, resource.block.data()))
        resource.block.clear();
    return resource;
}

std::string module_path(HMODULE module)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    return std::string(path, length);
}

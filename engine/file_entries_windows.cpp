#include "engine/file_entries.h"

#include "engine/temporary_names.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

int errno_of(DWORD error)
{
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT: return EACCES;
    case ERROR_DIRECTORY: return ENOTDIR;
    default: return EIO;
    }
}

bool failed_with(DWORD error)
{
    errno = errno_of(error);
    return false;
}

// The wide form of an engine path, for the wide-character calls: UTF-8
// when the bytes are UTF-8 (the tools' names, and the UTF-8 names pictures
// carry), else the process's code page (Windows-1252 in the desktop
// program, whose names from pictures are stored so). Either way every
// character reaches the file system, whatever the code page can spell.
std::wstring wide_path(const std::string& path)
{
    for (const UINT code_page : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
        const DWORD flags = code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int n = MultiByteToWideChar(code_page, flags, path.c_str(), -1, nullptr, 0);
        if (n <= 0)
            continue;
        std::wstring text(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(code_page, flags, path.c_str(), -1, &text[0], n);
        text.resize(static_cast<size_t>(n - 1));
        return text;
    }
    return std::wstring();
}

// A C stream over a file created only when nothing has its name. Shared
// for deletion, so that an interruption can remove it while it is open.
FileHandle create_new_stream(const std::string& name)
{
    HANDLE handle =
        CreateFileW(wide_path(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failed_with(GetLastError());
        return FileHandle();
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EIO;
        return FileHandle();
    }
    FileHandle file(_fdopen(fd, "wb"));
    if (!file)
        _close(fd);
    return file;
}

bool is_plain_file(const std::string& name)
{
    const DWORD attributes = GetFileAttributesW(wide_path(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// One move that replaces, written through before it returns: under Wine a
// single rename (Wine's ReplaceFile moves the old file aside to a name of its
// own first). The replaced file's attributes (read-only, hidden, system) go
// to the new file; a read-only file gives way only once its attribute is
// taken off, and gets it back when the move fails.
bool replace_file(const std::string& fresh, const std::string& name)
{
    const DWORD attributes = GetFileAttributesW(wide_path(name).c_str());
    const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES
                           ? 0
                           : attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                           FILE_ATTRIBUTE_SYSTEM);
    if (kept & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(wide_path(name).c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (MoveFileExW(wide_path(fresh).c_str(), wide_path(name).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (kept)
            SetFileAttributesW(wide_path(name).c_str(),
                               GetFileAttributesW(wide_path(name).c_str()) | kept);
        return true;
    }
    const DWORD error = GetLastError();
    if (kept & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(wide_path(name).c_str(), attributes);
    SetLastError(error);
    return false;
}

// While another process has the file open (another run replacing the same
// name, a reader, a virus scanner), Windows refuses to replace it; such a
// hold lasts moments, so the replacement is tried again for about 5 s.
constexpr int replace_attempts = 250;
constexpr DWORD replace_retry_ms = 20;

bool held_by_another_process(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

void remove_name(const char* name) { DeleteFileW(wide_path(name).c_str()); }

BOOL WINAPI on_console_event(DWORD)
{
    remove_registered_temporaries(&remove_name);
    return FALSE;  // the next handler (the default one) ends the process
}

std::string folder_of(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

bool create_temporary_file(const std::string& path, TemporaryFile& temporary)
{
    temporary = TemporaryFile();
    sweep_dead_temporaries(folder_of(path));
    remove_temporaries_on_interruption();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = unique_temporary_name(path);
        const std::optional<int> slot = remember_temporary(name);
        temporary.file = create_new_stream(name);
        if (temporary.file) {
            temporary.name = name;
            temporary.slot = slot;
            return true;
        }
        forget_temporary(slot);
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool name_temporary_file(TemporaryFile& temporary, const std::string& path, bool replace)
{
    errno = 0;
    bool named = temporary.file && std::fclose(temporary.file.release()) == 0;
    if (named)
        named = replace ? rename_replacing(temporary.name, path)
                        : (MoveFileExW(wide_path(temporary.name).c_str(), wide_path(path).c_str(),
                                       MOVEFILE_WRITE_THROUGH) ||
                           failed_with(GetLastError()));
    if (!named) {
        const int error = errno != 0 ? errno : EIO;
        remove_temporary_file(temporary);
        errno = error;
        return false;
    }
    forget_temporary(temporary.slot);
    temporary = TemporaryFile();
    return true;
}

void remove_temporary_file(TemporaryFile& temporary)
{
    temporary.file.reset();
    if (!temporary.name.empty())
        DeleteFileW(wide_path(temporary.name).c_str());
    forget_temporary(temporary.slot);
    temporary = TemporaryFile();
}

FileHandle create_new_file(const std::string& name) { return create_new_stream(name); }

bool rename_replacing(const std::string& fresh, const std::string& name)
{
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(wide_path(fresh).c_str(), wide_path(name).c_str(), MOVEFILE_WRITE_THROUGH))
            return true;
        DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            // Only a file gives way: a folder of that name stays, as on POSIX.
            if (!is_plain_file(name))
                return failed_with(ERROR_ACCESS_DENIED);
            if (replace_file(fresh, name))
                return true;
            error = GetLastError();
        }
        if (!held_by_another_process(error) || attempt == replace_attempts)
            return failed_with(error);
        Sleep(replace_retry_ms);
    }
}

FileHandle open_existing_regular_file(const std::string& name)
{
    const DWORD attributes = GetFileAttributesW(wide_path(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        failed_with(GetLastError());
        return FileHandle();
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        errno = EISDIR;
        return FileHandle();
    }
    // A reparse point (a symbolic link, a junction) is not followed.
    HANDLE handle =
        CreateFileW(wide_path(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failed_with(GetLastError());
        return FileHandle();
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        errno = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? ELOOP : EINVAL;
        return FileHandle();
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EIO;
        return FileHandle();
    }
    FileHandle file(_fdopen(fd, "rb"));
    if (!file)
        _close(fd);
    return file;
}

uint64_t current_process_id() { return GetCurrentProcessId(); }

bool process_is_running(uint64_t id)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

void remove_temporaries_on_interruption()
{
    static const bool installed = SetConsoleCtrlHandler(&on_console_event, TRUE) != 0;
    (void)installed;
}

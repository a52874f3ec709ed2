#include "engine/folder_lock.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace {

std::wstring wide(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring text(n > 0 ? n : 1, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &text[0], n);
    text.resize(text.size() - 1);
    return text;
}

// A lock file that its last holder has marked for deletion cannot be opened
// until every run waiting on it has seen that and let it go, a matter of
// moments; a folder that refuses it for good is given up after about 30 s.
constexpr int open_attempts = 3000;
constexpr DWORD open_retry_ms = 10;

HANDLE open_lock_file(const std::wstring& path)
{
    for (int attempt = 0; attempt < open_attempts; ++attempt) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            break;
        Sleep(open_retry_ms);
    }
    return INVALID_HANDLE_VALUE;
}

// The holder that lets go marks the file for deletion first: a run that got
// the lock of such a file holds nothing, since newcomers make a new one.
bool delete_pending(HANDLE file)
{
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

}  // namespace

FolderLock::~FolderLock() { unlock(); }

bool FolderLock::lock(const std::string& folder)
{
    unlock();
    std::string path = folder.empty() ? std::string(".") : folder;
    const char last = path.back();
    if (last != '/' && last != '\\')
        path += '\\';
    const std::wstring lock_path = wide(path + folder_lock_file_name);
    for (;;) {
        HANDLE file = open_lock_file(lock_path);
        if (file == INVALID_HANDLE_VALUE) {
            errno = EACCES;
            return false;
        }
        OVERLAPPED whole{};
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
            CloseHandle(file);
            errno = EACCES;
            return false;
        }
        if (!delete_pending(file)) {
            handle_ = reinterpret_cast<intptr_t>(file);
            return true;
        }
        CloseHandle(file);
    }
}

void FolderLock::unlock()
{
    if (handle_ == invalid_handle)
        return;
    HANDLE file = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_));
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    OVERLAPPED whole{};
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(file);
    handle_ = invalid_handle;
}

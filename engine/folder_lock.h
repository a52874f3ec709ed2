// An advisory lock on a folder, held by one run while it decides which names
// it takes there and gives its files those names, so that two runs writing
// the same names one after the other never interleave. On Linux it is an
// flock on the folder itself (nothing is created there); on Windows a
// LockFileEx on a lock file in the folder, removed when the last run holding
// it open lets go. Runs that do not take it are not held back.
#pragma once

#include <string>

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();  // releases the lock
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Waits until this process holds the lock of `folder` ("" or "." for the
    // current folder). False with errno set when the folder cannot be opened
    // or locked.
    bool lock(const std::string& folder);
    void unlock();
    bool locked() const { return handle_ != invalid_handle; }

private:
    static constexpr long long invalid_handle = -1;
    long long handle_ = invalid_handle;  // a file descriptor, or a HANDLE
};

// The name of the lock file Windows runs keep in a folder while they hold it.
constexpr const char* folder_lock_file_name = ".gravulon.lock";

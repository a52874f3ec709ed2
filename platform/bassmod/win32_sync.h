// Small RAII holders for the Win32 objects the library's threads share:
// kernel handles (events, threads) and critical sections.
#pragma once

#include <windows.h>

// Null means no handle, which suits CreateThread and CreateEvent but not calls that fail with
// INVALID_HANDLE_VALUE. Closing a thread's handle does not end the thread, so owners wait for it
// before reset().
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE h) : h_(h) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset(HANDLE h = nullptr)
    {
        if (h_)
            CloseHandle(h_);
        h_ = h;
    }

private:
    HANDLE h_ = nullptr;
};

// Not copyable, because Windows requires a critical section to stay at one address. The thread
// that holds it may enter again, leaving once for each enter.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&cs_); }
    ~CriticalSection() { DeleteCriticalSection(&cs_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter() { EnterCriticalSection(&cs_); }
    void leave() { LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION cs_;
};

// Holds the section until the end of the scope, early returns included.
class Lock {
public:
    explicit Lock(CriticalSection& cs) : cs_(cs) { cs_.enter(); }
    ~Lock() { cs_.leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& cs_;
};

// An auto-reset event, unnamed, not signalled.
inline HANDLE make_event() { return CreateEventA(nullptr, FALSE, FALSE, nullptr); }

// Records what the code under test passes to MessageBoxA and
// GetSaveFileNameA, then lets the real call run (its windows are answered by
// the test's driver thread). Works by pointing this program's import slots at
// the recorders.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct BoxCall {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
    std::string status_before;  // the status line when the box was asked for
};

struct SaveRequest {
    DWORD struct_size;
    HWND owner;
    std::string filter;  // every byte up to and including the double NUL
    DWORD max_file;
    std::string initial_file;
    std::string title;
    DWORD flags;
    bool other_fields_zero;
};

struct CallLog {
    std::vector<BoxCall> boxes;
    std::vector<SaveRequest> saves;
};

// Installs the recorders once; `status_window` is read for status_before.
void install_call_spy(HWND status_window);
CallLog& call_log();

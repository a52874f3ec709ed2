// What both image sources share: reading the password field and showing the
// outcome of an extraction on the status line of the main dialog.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/extraction_report.h"
#include "platform/soil/SOIL.h"
#include "shared/heap_buffer.h"

struct PasswordField {
    HeapBuffer<char> text;  // the whole field, or empty when the field is empty
    bool out_of_memory = false;
};

// A heap copy of the whole text of the password field (control 202), none
// when the field is empty.
PasswordField read_password(HWND dialog);

// The part of `path` after its last '\' or '/' (position 0 is never looked
// at); the whole path when there is none. Points into `path`.
const char* file_name_part(const char* path);

// Shows the count of files the engine's report says were extracted, or why
// none were. `file_path` names the picture file, nullptr for the clipboard.
void report_extraction(HWND dialog, const ExtractionReport& report, bool with_password,
                       const char* file_path);

// The same for a set of `picture_count` pictures chosen together:
// "3 fichier(s) extraits depuis 4 images"; `unread` says which of them gave
// nothing because they could not be read, before the files not given whole.
void report_set_extraction(HWND dialog, const ExtractionReport& report, bool with_password,
                           int picture_count, const std::vector<std::string>& unread);

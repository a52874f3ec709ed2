#include "app/extraction_report.h"

#include "app/main_dialog.h"
#include "engine/problem_texts.h"
#include "shared/check_outcome_texts.h"
#include "shared/resource_ids.h"
#include "shared/status_texts.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

PasswordField read_password(HWND dialog)
{
    PasswordField field;
    // Room for the terminator is included, so a size of 1 means an empty field.
    const int size = GetWindowTextLengthA(GetDlgItem(dialog, IDC_PASSWORD)) + 1;
    if (size <= 1)
        return field;
    field.text.reset(static_cast<char*>(std::malloc(size)));
    if (!field.text) {
        field.out_of_memory = true;
        return field;
    }
    GetDlgItemTextA(dialog, IDC_PASSWORD, field.text.get(), size);
    return field;
}

const char* file_name_part(const char* path)
{
    // For C:\a.png, i falls from 8 to 3, where path[2] is the backslash, and path + 3 gives a.png.
    for (size_t i = std::strlen(path); i > 1; --i) {
        const char c = path[i - 1];
        if (c == '\\' || c == '/')
            return path + i;
    }
    return path;
}

namespace {

std::string name_part_of(const std::string& path) { return file_name_part(path.c_str()); }

// The status line: `result` (the shared result line: the count of files
// extracted, or why none were, a heap text this takes over), with the first
// file not given whole beside it; when no file came out, that file alone.
void show_report(HWND dialog, const ExtractionReport& report, char* result,
                 const std::vector<std::string>& unread = {})
{
    const HeapBuffer<char> line(result);
    // No exception may leave the dialog procedure this runs in.
    try {
        if (!line)
            throw std::bad_alloc();
        std::vector<std::string> problems = unread;
        const std::vector<std::string> files = problem_texts(report, &name_part_of);
        problems.insert(problems.end(), files.begin(), files.end());
        const std::string count_text =
            report.count() > 0 || problems.empty() ? line.get() : std::string();
        set_status(dialog, with_problems(count_text, problems).c_str());
    } catch (const std::bad_alloc&) {
        set_status(dialog, status_texts::out_of_memory);
    }
}

}  // namespace

void report_extraction(HWND dialog, const ExtractionReport& report, bool with_password,
                       const char* file_path)
{
    show_report(dialog, report,
                extraction_status_text(static_cast<int>(report.count()), with_password,
                                       file_path ? file_name_part(file_path) : nullptr));
}

void report_set_extraction(HWND dialog, const ExtractionReport& report, bool with_password,
                           int picture_count, const std::vector<std::string>& unread)
{
    show_report(
        dialog, report,
        extraction_set_status_text(static_cast<int>(report.count()), with_password, picture_count),
        unread);
}

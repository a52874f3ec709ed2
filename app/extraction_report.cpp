#include "app/extraction_report.h"

#include "app/main_dialog.h"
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
    for (size_t i = std::strlen(path); i > 1; --i) {
        const char c = path[i - 1];
        if (c == '\\' || c == '/')
            return path + i;
    }
    return path;
}

namespace {

// Each file the extraction did not give whole, in the program's words: those
// its check refused, parted files with parts missing (a file the check
// already named is not named twice), files the folder did not take.
std::vector<std::string> problems_of(const ExtractionReport& report)
{
    std::vector<std::string> problems;
    for (const RefusedFile& file : report.refused_by_check) {
        switch (file.reason) {
        case CheckRefusal::wrong_password:
            problems.push_back(wrong_password_text(file.name));
            break;
        case CheckRefusal::damaged: problems.push_back(damaged_text(file.name)); break;
        case CheckRefusal::parts_missing:
            problems.push_back(parts_missing_text(file.name, file.missing_parts));
            break;
        case CheckRefusal::versions_mixed:
            problems.push_back(versions_mixed_text(file.name, file.versions.size()));
            break;
        // The program keeps the parts before an unreadable one, as it always
        // has: the log tells of it.
        case CheckRefusal::part_unreadable: break;
        }
    }
    for (const MissingParts& missing : report.parts_missing) {
        const bool named =
            std::any_of(report.refused_by_check.begin(), report.refused_by_check.end(),
                        [&](const RefusedFile& file) { return file.name == missing.name; });
        if (!named)
            problems.push_back(parts_missing_text(missing.name, missing.parts));
    }
    for (const RefusedName& refused : report.names_refused)
        problems.push_back(cannot_write_text(file_name_part(refused.path.c_str())));
    return problems;
}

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
        const std::vector<std::string> files = problems_of(report);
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

#include "app/extraction_report.h"

#include "app/main_dialog.h"
#include "shared/check_outcome_texts.h"
#include "shared/resource_ids.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

const char* const out_of_memory_status = "M\xE9moire insuffisante pour cette image !";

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

// The status line: the count of files extracted from `source`, or why none
// were, with the first file not given whole beside it.
void show_report(HWND dialog, const ExtractionReport& report, bool with_password,
                 const std::string& source)
{
    // No exception may leave the dialog procedure this runs in.
    try {
        const std::vector<std::string> problems = problems_of(report);
        std::string count_text;
        if (report.count() > 0)
            count_text = std::to_string(report.count()) + " fichier(s) extraits depuis " + source;
        else if (problems.empty())
            count_text = with_password
                             ? "Echec : Aucuns fichiers trouv\xE9 =("
                             : "Aucuns fichiers trouv\xE9 =( ou alors ils sont crypt\xE9s";
        set_status(dialog, with_problems(count_text, problems).c_str());
    } catch (const std::bad_alloc&) {
        set_status(dialog, out_of_memory_status);
    }
}

}  // namespace

void report_extraction(HWND dialog, const ExtractionReport& report, bool with_password,
                       const char* file_path)
{
    show_report(dialog, report, with_password,
                file_path ? file_name_part(file_path) : "le presse papier");
}

void report_set_extraction(HWND dialog, const ExtractionReport& report, bool with_password,
                           int picture_count)
{
    show_report(dialog, report, with_password, std::to_string(picture_count) + " images");
}

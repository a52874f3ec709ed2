#include "engine/problem_texts.h"

#include "shared/check_outcome_texts.h"

#include <algorithm>

std::vector<std::string> problem_texts(const ExtractionReport& report,
                                       std::string (*name_of_path)(const std::string& path))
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
        // The parts before an unreadable one are kept, as they always have
        // been: the log tells of it.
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
        problems.push_back(cannot_write_text(name_of_path(refused.path)));
    return problems;
}

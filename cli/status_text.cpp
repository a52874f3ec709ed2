#include "cli/status_text.h"

#include "cli/terminal_text.h"
#include "cli/translation.h"

std::string file_name_part(const std::string& path)
{
    // An empty path skips the loop; a path ending in a separator gives an empty name.
    for (size_t i = path.size(); i-- > 1;) {
        if (path[i] == '\\' || path[i] == '/')
            return path.substr(i + 1);
    }
    return path;
}

std::string extraction_status(int count, bool had_password, const std::string& source)
{
    // In French these are the desktop program's texts, which have no
    // singular: "1 fichier(s) extraits depuis pic.png".
    if (count > 0)
        return filled(tr_plural("%s file extracted from %s", "%s files extracted from %s",
                                static_cast<unsigned long>(count)),
                      {std::to_string(count), shown_text(source)});
    return had_password ? tr("Failed: no files found")
                        : tr("No files found (or they are enciphered)");
}

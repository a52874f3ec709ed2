// The Linux tool's messages through gettext, from the catalogue installed
// beside the tool (share/locale next to its bin/ folder: the package's
// /usr/share/locale, or the build tree's own), else from the install prefix.
#include "cli/translation.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* text_domain = "gravulon";

std::string locale_folder()
{
    std::error_code ec;
    const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = tool.parent_path().parent_path() / "share" / "locale";
        if (std::filesystem::is_directory(beside, ec))
            return beside.string();
    }
    return GRAVULON_LOCALE_DIR;
}

}  // namespace

void use_user_language()
{
    // Only the messages follow the locale: numbers, character classes and
    // the log keep the C locale's forms.
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(text_domain, locale_folder().c_str());
    // The tool writes UTF-8 whatever the locale's own character set.
    bind_textdomain_codeset(text_domain, "UTF-8");
    textdomain(text_domain);
}

const char* tr(const char* message) { return dgettext(text_domain, message); }

const char* tr_plural(const char* singular, const char* plural, unsigned long count)
{
    return dngettext(text_domain, singular, plural, count);
}

// The Windows tool's messages: the French catalogue is compiled into the exe
// (resource FR_MESSAGES, the .mo file msgfmt makes of po/fr.po) and read in
// place. The language is chosen as gettext chooses it on Linux (LC_ALL,
// LC_MESSAGES, LANG, then LANGUAGE unless the locale is C), and without
// those variables, which Windows users rarely set, by the user's Windows
// language.
#include "cli/message_catalogue.h"
#include "cli/translation.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

MessageCatalogue french;
bool speaks_french = false;

const char* first_set(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return nullptr;
}

bool names_french(const std::string& language) { return language.compare(0, 2, "fr") == 0; }

bool user_wants_french()
{
    const char* locale = first_set({"LC_ALL", "LC_MESSAGES", "LANG"});
    if (!locale)
        return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_FRENCH;
    const std::string name = locale;
    if (name == "C" || name == "POSIX" || name.compare(0, 2, "C.") == 0)
        return false;
    // LANGUAGE lists languages in order; the first with a catalogue wins,
    // and French is the only one the tool carries.
    if (const char* list = first_set({"LANGUAGE"})) {
        const std::string languages = list;
        for (size_t start = 0; start < languages.size();) {
            const size_t end = std::min(languages.find(':', start), languages.size());
            if (names_french(languages.substr(start, end - start)))
                return true;
            start = end + 1;
        }
    }
    return names_french(name);
}

bool load_french()
{
    HRSRC found = FindResourceA(nullptr, "FR_MESSAGES", MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    return bytes && french.read(static_cast<const uint8_t*>(bytes), SizeofResource(nullptr, found));
}

}  // namespace

void use_user_language() { speaks_french = user_wants_french() && load_french(); }

const char* tr(const char* message)
{
    const char* text = speaks_french ? french.find(message) : nullptr;
    return text ? text : message;
}

const char* tr_plural(const char* singular, const char* plural, unsigned long count)
{
    // French: one form for 0 and 1, the other above (the catalogue's
    // Plural-Forms: nplurals=2; plural=(n > 1)).
    const char* text = speaks_french ? french.find(singular, count > 1 ? 1 : 0) : nullptr;
    if (text)
        return text;
    return count == 1 ? singular : plural;
}

#include "engine/output_name.h"

#include "engine/shown_name.h"

namespace {

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string upper_ascii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The part of a name that Windows matches against device names: up to the
// first "." (the extension does not matter), trailing spaces dropped.
std::string device_stem(const std::string& name)
{
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    return upper_ascii(stem);
}

// "COM" or "LPT" followed by one digit, or by a superscript 1, 2 or 3
// (Windows-1252 0xB9, 0xB2, 0xB3), which Windows also maps to a port.
bool is_port_name(const std::string& stem)
{
    if (stem.size() != 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0))
        return false;
    const unsigned char n = static_cast<unsigned char>(stem[3]);
    return (n >= '0' && n <= '9') || n == 0xB9 || n == 0xB2 || n == 0xB3;
}

// The stored name's file part: after the last "/" or "\", without a drive.
std::string stored_file_part(std::string name)
{
    const size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
        name.erase(0, separator + 1);
    if (name.size() >= 2 && is_drive_letter(name[0]) && name[1] == ':')
        name.erase(0, 2);
    return name;
}

// The stored name's file part made a name no listing shows as terminal
// commands.
std::string output_name_of_part(std::string name)
{
#if !defined(_WIN32)
    for (char& c : name)
        if (is_control_byte(static_cast<unsigned char>(c)))
            c = '_';
#endif
    return name;
}

}  // namespace

std::string output_file_name(const RectHeader& header)
{
    return output_name_for(rect_file_name(header));
}

std::string output_name_for(const std::string& name)
{
    return output_name_of_part(stored_file_part(name));
}

RectNames rect_names(const RectHeader& header)
{
    RectNames names;
    names.stored = rect_file_name(header);
    names.shown = shown_name(names.stored);
    const std::string part = stored_file_part(names.stored);
    names.written = output_name_of_part(part);
    names.written_shown = shown_name(names.written);
    names.replaces_bytes = names.written != part;
    return names;
}

bool is_reserved_device_name(const std::string& name)
{
    const std::string stem = device_stem(name);
    return stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
           stem == "CONOUT$" || is_port_name(stem);
}

bool output_name_allowed(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
#if defined(_WIN32)
    // Windows drops trailing dots and spaces, so "..." or ". ." name the
    // current directory, and takes "a:b" as stream b of file a or, after a
    // drive letter, as a path relative to that drive's current directory.
    if (name.find(':') != std::string::npos || is_reserved_device_name(name))
        return false;
    if (name.find_first_not_of(". ") == std::string::npos)
        return false;
#endif
    return true;
}

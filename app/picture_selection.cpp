#include "app/picture_selection.h"

namespace {

// The zero-ended pieces of the buffer up to the empty one that ends the list.
std::vector<std::string> pieces_of(const char* buffer, size_t size)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (buffer[i] != '\0')
            continue;
        if (i == start)
            break;
        pieces.emplace_back(buffer + start, i - start);
        start = i + 1;
    }
    return pieces;
}

}  // namespace

std::vector<std::string> chosen_paths(const char* buffer, size_t size)
{
    std::vector<std::string> pieces = pieces_of(buffer, size);
    if (pieces.size() <= 1)
        return pieces;
    const std::string& folder = pieces[0];
    // A drive's root already ends with its separator: "C:\".
    const bool ends_with_separator = folder.back() == '\\' || folder.back() == '/';
    std::vector<std::string> paths;
    for (size_t i = 1; i < pieces.size(); ++i)
        paths.push_back(ends_with_separator ? folder + pieces[i] : folder + '\\' + pieces[i]);
    return paths;
}

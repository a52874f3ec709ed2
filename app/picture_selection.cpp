/*
 * Splits the buffer at its zeros, then joins the first piece, as the folder, to each later one; a
 * single piece is already a full path and is returned unchanged.
 */
#include "app/picture_selection.h"

namespace {

// The zero-ended pieces of the buffer up to the empty one that ends the list.
template <typename Char>
std::vector<std::basic_string<Char>> pieces_of(const Char* buffer, size_t size)
{
    std::vector<std::basic_string<Char>> pieces;
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (buffer[i] != Char(0))
            continue;
        // An empty piece ends the list: in "C:\p", "a.png" and a last zero, the pieces end at 4
        // and 10, and i meets start at 11.
        if (i == start)
            break;
        pieces.emplace_back(buffer + start, i - start);
        start = i + 1;
    }
    return pieces;
}

template <typename Char>
std::vector<std::basic_string<Char>> paths_of(const Char* buffer, size_t size)
{
    std::vector<std::basic_string<Char>> pieces = pieces_of(buffer, size);
    if (pieces.size() <= 1)
        return pieces;
    // No piece is empty, since pieces_of stops at one, so back() has a character to read.
    const std::basic_string<Char>& folder = pieces[0];
    // A drive's root already ends with its separator: "C:\".
    const bool ends_with_separator = folder.back() == Char('\\') || folder.back() == Char('/');
    std::vector<std::basic_string<Char>> paths;
    for (size_t i = 1; i < pieces.size(); ++i)
        paths.push_back(ends_with_separator ? folder + pieces[i] : folder + Char('\\') + pieces[i]);
    return paths;
}

}  // namespace

std::vector<std::string> chosen_paths(const char* buffer, size_t size)
{
    return paths_of(buffer, size);
}

std::vector<std::wstring> chosen_paths(const wchar_t* buffer, size_t size)
{
    return paths_of(buffer, size);
}

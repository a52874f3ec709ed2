// The desktop program's French texts for a file the extraction did not give
// whole: refused by its check (wrong password, damaged), parts missing,
// parts of different versions, or a file that could not be written. Texts
// are Windows-1252 bytes, as the program's other texts; `name` is the name
// as the program shows it (Windows-1252 too). Portable, for every product
// that speaks the program's words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "Mot de passe incorrect pour secret.txt"
std::string wrong_password_text(const std::string& name);

// "secret.txt est abîmé : l'image a été modifiée"
std::string damaged_text(const std::string& name);

// "poem.txt : il manque les parties 2, 3", or "... il manque la partie 1"
// for one; `parts` ascending.
std::string parts_missing_text(const std::string& name, const std::vector<uint32_t>& parts);

// "doc.bin : parties de 2 versions différentes"
std::string versions_mixed_text(const std::string& name, size_t versions);

// "Impossible d'écrire notes.txt"
std::string cannot_write_text(const std::string& name);

// `count_text` (the count of files extracted, or why none were) followed by
// the first of `problems` and how many more there are:
// "2 fichier(s) extraits depuis pic.png - Mot de passe incorrect pour a.txt (+1)".
// With no file extracted (`count_text` empty) the problem stands alone.
std::string with_problems(const std::string& count_text, const std::vector<std::string>& problems);

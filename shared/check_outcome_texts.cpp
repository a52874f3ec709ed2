/*
 * Builds one-line French messages as Windows-1252 bytes, each returned as a new string;
 * with_problems folds a list of such messages into one line after the count text.
 */
#include "shared/check_outcome_texts.h"

std::string wrong_password_text(const std::string& name)
{
    return "Mot de passe incorrect pour " + name;
}

std::string damaged_text(const std::string& name)
{
    // The literal is split because a \x escape takes every hex digit that follows: \xE9e would be
    // one out-of-range character.
    return name +
           " est ab\xEEm\xE9 : l'image a \xE9t\xE9 modifi\xE9"
           "e";
}

std::string parts_missing_text(const std::string& name, const std::vector<uint32_t>& parts)
{
    std::string text =
        name + (parts.size() == 1 ? " : il manque la partie " : " : il manque les parties ");
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i ? ", " : "") + std::to_string(parts[i]);
    return text;
}

std::string versions_mixed_text(const std::string& name, size_t versions)
{
    return name + " : parties de " + std::to_string(versions) + " versions diff\xE9rentes";
}

std::string cannot_write_text(const std::string& name)
{
    return "Impossible d'\xE9"
           "crire " +
           name;
}

std::string with_problems(const std::string& count_text, const std::vector<std::string>& problems)
{
    if (problems.empty())
        return count_text;
    // problems[0] exists here, since an empty list has already returned; three problems give the
    // first followed by (+2).
    std::string text = count_text.empty() ? problems[0] : count_text + " - " + problems[0];
    if (problems.size() > 1)
        text += " (+" + std::to_string(problems.size() - 1) + ")";
    return text;
}

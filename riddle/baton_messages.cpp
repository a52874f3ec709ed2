/*
 * Maps a refusal code to a string literal, which the caller must not free; 0, a successful read,
 * gives nullptr like any unknown code.
 */
#include "riddle/baton_messages.h"

const char* baton_refusal_text(int result)
{
    switch (result) {
    case -1:
        return "La version de ce programme ne supporte que les fichier de l'ann\xE9"
               "e 2012";
    case -3:
        return "Vous avez tentez de hacker le fichier malheuresement c'est rat\xE9"
               "e...";
    case -4: return "Ce fichier n'est pas un fichier de b\xE2tons ZED KR404...";
    default: return nullptr;
    }
}

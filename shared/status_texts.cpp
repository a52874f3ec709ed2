/*
 * Holds the status line's fixed strings and builds the line that reports an extraction. Both
 * builders take the same path: a count of zero or less gives a copy of a fixed failure text, a
 * positive one is turned into digits and joined with the fixed pieces. Either way the result is a
 * heap text the caller frees, or nullptr when memory ran out.
 */
#include "shared/status_texts.h"

#include "shared/text_routines.h"

#include <cstddef>

namespace status_texts {
// The header's extern declarations give these const pointers external linkage; without that
// include they would be local to this file.
const char* const reading_file = "Lecture du fichier...";
const char* const not_a_picture = "Ce fichier n'est pas un fichier image support\xE9";
const char* const no_colours = "Echec : Ce fichier ne contient pas de couleurs";
const char* const reading_picture = "Lecture de l'image";
const char* const no_clipboard_picture = "Il n'y a pas d'image dans le presse papier !!!";
const char* const clipboard_no_access = "L'acc\xE9s au presse papier est impossible !";
const char* const clipboard_not_convertible =
    "Conversion des donn\xE9"
    "es du presse papier impossible !";
const char* const clipboard_unreadable =
    "Echec de la r\xE9"
    "cuperation des donn\xE9"
    "es du presse papier";
const char* const converting_pixels = "Convertion des pixels...";
const char* const extracting_clipboard = "Extraction depuis le presse papier...";
const char* const extraction_starts = "Attention extraction !";
const char* const out_of_memory = "M\xE9moire insuffisante pour cette image !";
const char* const picture_folder_unreachable = "Le dossier de l'image est inaccessible !";
const char* const start_folder_gone = "Le dossier de d\xE9part n'existe plus !";
const char* const none_with_password = "Echec : Aucuns fichiers trouv\xE9 =(";
const char* const none_without_password =
    "Aucuns fichiers trouv\xE9 =( ou alors ils sont crypt\xE9s";
const char* const extracted_from = " fichier(s) extraits depuis ";
const char* const extracted_from_clipboard = " fichier(s) extraits depuis le presse papier";
const char* const pictures = " images";
}  // namespace status_texts

namespace {

// `pieces` joined, up to the first nullptr.
char* joined_text(const char* const* pieces, size_t count)
{
    // text_append frees and returns nullptr when memory runs out: stop there,
    // so that a later piece never starts a text of its own.
    char* text = nullptr;
    // The count is tested before the piece, because an array with no nullptr in it is bounded by
    // count alone.
    for (size_t i = 0; i < count && pieces[i]; ++i) {
        text = text_append(text, pieces[i]);
        if (!text)
            break;
    }
    return text;
}

// Copies the constant to the heap, so that callers can free this result like a joined one.
char* nothing_found_text(bool with_password)
{
    return text_append(nullptr, with_password ? status_texts::none_with_password
                                              : status_texts::none_without_password);
}

}  // namespace

char* extraction_status_text(int count, bool with_password, const char* source_name)
{
    using namespace status_texts;
    if (count <= 0)
        return nothing_found_text(with_password);
    char count_text[33];
    int_to_text(count, count_text, 10);
    // For the clipboard source_name is nullptr, which ends the join after two pieces: a count of 2
    // gives "2 fichier(s) extraits depuis le presse papier".
    const char* pieces[] = {count_text, source_name ? extracted_from : extracted_from_clipboard,
                            source_name};
    return joined_text(pieces, 3);
}

char* extraction_set_status_text(int count, bool with_password, int picture_count)
{
    using namespace status_texts;
    if (count <= 0)
        return nothing_found_text(with_password);
    // Each number needs its own buffer, as pieces keeps pointers to both until the join has copied
    // them.
    char count_text[33];
    char pictures_text[33];
    int_to_text(count, count_text, 10);
    int_to_text(picture_count, pictures_text, 10);
    const char* pieces[] = {count_text, extracted_from, pictures_text, pictures};
    return joined_text(pieces, 4);
}

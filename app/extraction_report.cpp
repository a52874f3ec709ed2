#include "app/extraction_report.h"

#include "app/main_dialog.h"
#include "shared/resource_ids.h"
#include "shared/text_routines.h"

#include <cstring>

const char* const out_of_memory_status = "M\xE9moire insuffisante pour cette image !";

PasswordField read_password(HWND dialog)
{
    PasswordField field;
    const int size = GetWindowTextLengthA(GetDlgItem(dialog, IDC_PASSWORD)) + 1;
    if (size <= 1)
        return field;
    field.text.reset(static_cast<char*>(std::malloc(size)));
    if (!field.text) {
        field.out_of_memory = true;
        return field;
    }
    GetDlgItemTextA(dialog, IDC_PASSWORD, field.text.get(), size);
    return field;
}

const char* file_name_part(const char* path)
{
    for (size_t i = std::strlen(path); i > 1; --i) {
        const char c = path[i - 1];
        if (c == '\\' || c == '/')
            return path + i;
    }
    return path;
}

namespace {

// The status line for no file at all: why, as far as the password tells.
void report_nothing_found(HWND dialog, bool with_password)
{
    set_status(dialog, with_password ? "Echec : Aucuns fichiers trouv\xE9 =("
                                     : "Aucuns fichiers trouv\xE9 =( ou alors ils sont crypt\xE9s");
}

// The status line made of `pieces` in order, up to the first nullptr.
void report_pieces(HWND dialog, const char* const* pieces, size_t count)
{
    // text_append frees and returns nullptr when memory runs out: stop there,
    // so that a later piece never starts a text of its own.
    char* text = nullptr;
    for (size_t i = 0; i < count && pieces[i]; ++i) {
        text = text_append(text, pieces[i]);
        if (!text)
            break;
    }
    HeapBuffer<char> result(text);
    set_status(dialog, result ? result.get() : out_of_memory_status);
}

}  // namespace

void report_extraction(HWND dialog, const ExtractionReport& report, bool with_password,
                       const char* file_path)
{
    const uint32_t count = report.count();
    if (count == 0) {
        report_nothing_found(dialog, with_password);
        return;
    }
    char count_text[33];
    int_to_text(static_cast<int32_t>(count), count_text, 10);
    const char* pieces[] = {
        count_text,
        file_path ? " fichier(s) extraits depuis " : " fichier(s) extraits depuis le presse papier",
        file_path ? file_name_part(file_path) : nullptr};
    report_pieces(dialog, pieces, 3);
}

void report_set_extraction(HWND dialog, const ExtractionReport& report, bool with_password,
                           int picture_count)
{
    const uint32_t count = report.count();
    if (count == 0) {
        report_nothing_found(dialog, with_password);
        return;
    }
    char count_text[33];
    char pictures_text[33];
    int_to_text(static_cast<int32_t>(count), count_text, 10);
    int_to_text(picture_count, pictures_text, 10);
    const char* pieces[] = {count_text, " fichier(s) extraits depuis ", pictures_text, " images"};
    report_pieces(dialog, pieces, 4);
}

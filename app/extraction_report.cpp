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

void report_extraction(HWND dialog, const ExtractionReport& report, bool with_password,
                       const char* file_path)
{
    const uint32_t count = report.count();
    if (count == 0) {
        set_status(dialog, with_password
                               ? "Echec : Aucuns fichiers trouv\xE9 =("
                               : "Aucuns fichiers trouv\xE9 =( ou alors ils sont crypt\xE9s");
        return;
    }
    char count_text[33];
    int_to_text(static_cast<int32_t>(count), count_text, 10);
    // text_append frees and returns nullptr when memory runs out: stop there,
    // so that a later piece never starts a text of its own.
    const char* pieces[] = {
        count_text,
        file_path ? " fichier(s) extraits depuis " : " fichier(s) extraits depuis le presse papier",
        file_path ? file_name_part(file_path) : nullptr};
    char* text = nullptr;
    for (const char* piece : pieces) {
        if (!piece)
            break;
        text = text_append(text, piece);
        if (!text)
            break;
    }
    HeapBuffer<char> result(text);
    set_status(dialog, result ? result.get() : out_of_memory_status);
}

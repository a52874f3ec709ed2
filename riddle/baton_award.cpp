#include "riddle/baton_award.h"

#include "riddle/baton_file.h"
#include "riddle/baton_messages.h"
#include "riddle/riddle_ui.h"
#include "shared/file_handle.h"
#include "shared/text_routines.h"

#include <commdlg.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

using namespace riddle_ui;

namespace {

// The record of this riddle; the product is also the key of the
// one-award-per-riddle rule.
constexpr char award_product[] = "KR404 Gravulon";
constexpr char award_question[] = "Quel est le nom original de cette musique ?";
constexpr char award_author[] = "Rotwang";

constexpr char won_caption[] = "Contragulations !";
constexpr char won_box[] =
    "Bien jou\xE9 vous avez gagn\xE9 1 baton !\nSelectionnez maintenant le fichier o\xF9 est "
    "crypt\xE9 "
    "votre nombre de b\xE2tons... Si vous n'en n'avez pas encore indiquez juste votre surnom il "
    "sera "
    "stock\xE9 dans le fichier cr\xE9"
    "\xE9"
    "e !";
constexpr char won_status[] = "Bien jou\xE9 vous avez gagn\xE9 1 b\xE2ton !";

// One filter pair, double-NUL terminated (the literal adds the last NUL).
constexpr char save_filter[] = "B\xE2tons Files\0*\0";
constexpr char save_title[] =
    "Selectione le fichier des batons crypt\xE9"
    "es ou entre ton nom !";

constexpr char already_status[] = "D\xE9sol\xE9 seul 1 b\xE2ton par \xE9nigme est autoris\xE9...";
constexpr char unwritable_status[] =
    "Des forces occultes (Avast) emp\xEA"
    "che le fichier de s'\xE9"
    "crire...";

constexpr char added_middle[] = " + 1 b\xE2ton pour vous !\nVous avez au total : ";
constexpr char added_end[] = " b\xE2tons !";
constexpr char created_end[] =
    " vous avez d\xE9sormais 1 b\xE2ton dans votre fichier \xE0 b\xE2tons... La course est "
    "lanc\xE9 "
    "au meilleurs b\xE2tonneurs !";

// The structure size of the request without the three members Windows 2000
// added (pvReserved, dwReserved, FlagsEx).
constexpr DWORD open_file_name_size = 76;
static_assert(sizeof(void*) != 4 || offsetof(OPENFILENAMEA, pvReserved) == open_file_name_size,
              "OPENFILENAMEA layout");

// Releases what a BatonFile owns when the award ends, on every path.
class BatonFileOwner {
public:
    BatonFileOwner() : file_{} {}
    ~BatonFileOwner() { baton_file_free(&file_); }
    BatonFileOwner(const BatonFileOwner&) = delete;
    BatonFileOwner& operator=(const BatonFileOwner&) = delete;
    BatonFile* get() { return &file_; }

private:
    BatonFile file_;
};

HeapText joined(std::initializer_list<const char*> parts)
{
    char* text = nullptr;
    for (const char* part : parts) {
        text = text_append(text, part);
        if (!text)
            return nullptr;
    }
    return HeapText(text);
}

void show_won_box(HWND riddle, const HeapText& text)
{
    if (text)
        MessageBoxA(riddle, text.get(), won_caption, box_information);
}

// Fills `path` with the chosen file; false when the player cancels.
bool ask_baton_path(HWND riddle, char (&path)[MAX_PATH])
{
    OPENFILENAMEA request;
    std::memset(&request, 0, sizeof request);
    request.lStructSize = open_file_name_size;
    request.hwndOwner = riddle;
    request.lpstrFilter = save_filter;
    path[0] = '\0';
    request.lpstrFile = path;
    request.nMaxFile = MAX_PATH;
    request.lpstrTitle = save_title;
    request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    return GetSaveFileNameA(&request) != FALSE;
}

bool holds_this_award(const BatonFile& file)
{
    for (uint32_t i = 0; i < file.count; ++i)
        if (std::strcmp(file.records[i].product, award_product) == 0)
            return true;
    return false;
}

BatonTime local_time()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return BatonTime{now.wYear, now.wMonth,  now.wDayOfWeek, now.wDay,
                     now.wHour, now.wMinute, now.wSecond,    now.wMilliseconds};
}

// Adds this riddle's record with the answer as typed, letters unchanged.
bool append_award(HWND riddle, BatonFile* file)
{
    HeapText answer = read_answer(riddle);
    return answer && baton_file_append(file, award_product, award_question, award_author,
                                       answer.get(), local_time());
}

// The part of `path` after its last '\\' or '/'.
const char* name_part(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

bool write_baton_file(const char* path, const BatonFile& file)
{
    FILE* stream = std::fopen(path, "wb");
    if (!stream)
        return false;
    baton_file_write(stream, &file);
    bool written = std::fflush(stream) == 0 && !std::ferror(stream);
    written = std::fclose(stream) == 0 && written;
    return written;
}

// Writes `file` into a fresh file in the folder of `path`, then moves it
// onto `path`. Whatever fails, `path` keeps its old bytes (or stays absent)
// and no half-written file is left behind. A new file never replaces one
// that appeared meanwhile or could not be read.
bool store_baton_file(const char* path, const BatonFile& file, bool replace)
{
    char folder[MAX_PATH];
    const size_t folder_length = static_cast<size_t>(name_part(path) - path);
    if (folder_length >= sizeof folder)
        return false;
    if (folder_length == 0)
        std::strcpy(folder, ".");
    else {
        std::memcpy(folder, path, folder_length);
        folder[folder_length] = '\0';
    }

    // Windows will not move a file onto a read-only one; Wine would, so the
    // attribute is asked for first.
    if (replace) {
        const DWORD attributes = GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return false;
    }
    char temporary[MAX_PATH];
    if (GetTempFileNameA(folder, "btn", 0, temporary) == 0)
        return false;
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!write_baton_file(temporary, file) || !MoveFileExA(temporary, path, flags)) {
        DeleteFileA(temporary);
        return false;
    }
    return true;
}

int award_into_existing(HWND riddle, HWND main_window, const char* path, FileHandle stream)
{
    BatonFileOwner owner;
    BatonFile* file = owner.get();
    const int read = baton_file_read(stream.get(), file);
    if (read != 0) {
        set_status(main_window, baton_refusal_text(read));
        return 1;
    }
    if (holds_this_award(*file)) {
        set_status(main_window, already_status);
        return 1;
    }
    const bool appended = append_award(riddle, file);
    stream.reset();  // closed before the file is replaced
    if (!appended || !store_baton_file(path, *file, true)) {
        set_status(main_window, unwritable_status);
        return 1;
    }
    char total[12];
    int_to_text(static_cast<int32_t>(file->count), total, 10);
    show_won_box(riddle, joined({file->nickname, added_middle, total, added_end}));
    return 1;
}

int award_into_new(HWND riddle, HWND main_window, const char* path)
{
    BatonFileOwner owner;
    BatonFile* file = owner.get();
    std::memcpy(file->magic, baton_magic, sizeof file->magic);
    file->year = baton_year;
    // The nickname is the chosen name as typed, extension and all.
    file->nickname = text_append(nullptr, name_part(path));
    if (!file->nickname || !append_award(riddle, file) || !store_baton_file(path, *file, false)) {
        set_status(main_window, unwritable_status);
        return 1;
    }
    show_won_box(riddle, joined({file->nickname, created_end}));
    return 1;
}

}  // namespace

int award_baton(HWND riddle, HWND main_window)
{
    MessageBoxA(riddle, won_box, won_caption, box_information);
    set_status(main_window, won_status);

    char path[MAX_PATH];
    if (!ask_baton_path(riddle, path))
        return 1;
    FileHandle stream(std::fopen(path, "rb"));
    if (stream)
        return award_into_existing(riddle, main_window, path, std::move(stream));
    return award_into_new(riddle, main_window, path);
}

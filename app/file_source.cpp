// Command 402: picture files. One or several pictures of one folder are
// chosen together and extracted as one set, so that a file split over
// several pictures comes back whole; the files go beside the pictures.
#include "app/image_sources.h"

#include "app/extraction_folder.h"
#include "app/extraction_report.h"
#include "app/main_dialog.h"
#include "app/picture_selection.h"
#include "display/frame_renderer.h"
#include "display/picture_texture.h"
#include "engine/enlarged_rects.h"
#include "engine/extract_rects.h"
#include "platform/soil/SOIL.h"
#include "shared/file_handle.h"
#include "shared/status_texts.h"
#include "shared/whole_file.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

// Room for the folder and a few hundred names of a multiple selection.
constexpr DWORD selection_size = 32768;
// The open-file record as it was before the Windows 2000 extension fields.
constexpr DWORD open_file_record_size = 76;
// The Explorer-style dialog, several files at once, only existing files, no
// read-only box.
constexpr DWORD open_file_flags =
    OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
static_assert(open_file_flags == 0x81204, "the open-file dialog's flags");

// Two choices, each "description NUL pattern NUL", the list ended by a NUL;
// the literal's own terminator adds one more.
constexpr char picture_filter[] =
    "Fichiers images\0*.bmp;*.png;*.tga;*.dds\0Tous les fichiers\0*.*\0\0";
constexpr const char* open_title = "Selectione une image !";

// A text of the program (Windows-1252 bytes, zeros included) for the wide
// dialog.
std::wstring wide_of(const char* text, size_t size)
{
    const int n = MultiByteToWideChar(1252, 0, text, static_cast<int>(size), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(1252, 0, text, static_cast<int>(size), &wide[0], n);
    return wide;
}

// The full paths of the pictures chosen; none when the dialog was cancelled.
// The wide dialog, so that a picture named in any script can be chosen.
std::vector<std::wstring> ask_for_pictures(HWND dialog)
{
    const std::wstring filter = wide_of(picture_filter, sizeof picture_filter);
    const std::wstring title = wide_of(open_title, std::strlen(open_title) + 1);
    std::vector<wchar_t> selection(selection_size, L'\0');
    OPENFILENAMEW request;
    std::memset(&request, 0, sizeof request);
    request.lStructSize = open_file_record_size;
    request.hwndOwner = dialog;
    request.lpstrFilter = filter.c_str();
    request.lpstrFile = selection.data();
    request.nMaxFile = selection_size;
    request.lpstrTitle = title.c_str();
    request.Flags = open_file_flags;
    if (!GetOpenFileNameW(&request))
        return {};
    return chosen_paths(selection.data(), selection.size());
}

// The name part of a picture's path as the status line shows it, in the
// program's code page ('?' for a character it lacks).
std::string shown_name_of(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L"\\/");
    const std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    const int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n > 1 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, &text[0], n, nullptr, nullptr);
    return text;
}

// Whether a picture could be read, and why not.
enum class Decoding { read, not_a_picture, no_colours, out_of_memory };

const char* status_of(Decoding failure)
{
    switch (failure) {
    case Decoding::not_a_picture: return status_texts::not_a_picture;
    case Decoding::no_colours: return status_texts::no_colours;
    default: return status_texts::out_of_memory;
    }
}

// Why a picture of a set gave nothing, beside the count: its name first.
std::string unread_text(const std::wstring& path, Decoding failure)
{
    const std::string name = shown_name_of(path);
    return failure == Decoding::no_colours ? name + " : pas de couleurs"
                                           : name +
                                                 " : pas une image support\xE9"
                                                 "e";
}

// Decodes the picture at `path` and finds its rects; the first picture of a
// set is also shown. Its pixels are freed before this returns.
Decoding scan_picture(const std::wstring& path, bool shown, FoundRectList& rects)
{
    std::vector<uint8_t> bytes;
    {
        FileHandle file(_wfopen(path.c_str(), L"rb"));
        if (!file || !read_whole_file(file.get(), bytes) || bytes.size() > INT_MAX)
            return Decoding::not_a_picture;
    }
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 3;
    HeapBuffer<unsigned char> rgb(
        SOIL_load_image_from_memory(bytes.data(), size, &width, &height, &channels, SOIL_LOAD_RGB));
    if (!rgb)
        return Decoding::not_a_picture;
    if (channels <= 2)
        return Decoding::no_colours;
    if (shown) {
        // Decoded a second time, with alpha, for the display.
        const unsigned texture = SOIL_load_OGL_texture_from_memory(
            bytes.data(), size, SOIL_LOAD_RGBA, display_picture_texture(), picture_texture_flags);
        display_set_picture(width, height, texture);
    }
    bytes = std::vector<uint8_t>();
    try {
        // A saved capture of a scaled screen may show the rects enlarged or
        // carry copies made for screens.
        std::vector<EnlargedPlace> enlarged;
        scan_rects_at_any_scale(rgb.get(), static_cast<uint32_t>(width),
                                static_cast<uint32_t>(height), rects, enlarged);
    } catch (const std::bad_alloc&) {
        return Decoding::out_of_memory;
    }
    return Decoding::read;
}

void add_to(ExtractionReport& report, ExtractionReport&& more)
{
    auto append = [](auto& to, auto& from) {
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
    };
    append(report.files_written, more.files_written);
    append(report.parts_missing, more.parts_missing);
    append(report.names_refused, more.names_refused);
    append(report.refused_by_check, more.refused_by_check);
}

// The pictures after the first, each decoded, scanned and given to the set
// in turn, so that only one picture's pixels are held at a time.
void extract_the_rest(const std::vector<std::wstring>& paths, ExtractionSet& set,
                      ExtractionReport& report, std::vector<std::string>& unread)
{
    for (size_t i = 1; i < paths.size(); ++i) {
        FoundRectList rects;
        const Decoding decoding = scan_picture(paths[i], false, rects);
        if (decoding == Decoding::read)
            add_to(report, set.add_picture(rects));
        else
            unread.push_back(unread_text(paths[i], decoding));
    }
}

}  // namespace

void extract_from_file(HWND dialog)
{
    const std::vector<std::wstring> paths = ask_for_pictures(dialog);
    if (paths.empty())
        return;
    set_status(dialog, status_texts::reading_file);
    FoundRectList first;
    const Decoding decoding = scan_picture(paths[0], true, first);
    // One picture that cannot be read ends the command; in a set, the others
    // are still read.
    if (decoding != Decoding::read && paths.size() == 1) {
        set_status(dialog, status_of(decoding));
        return;
    }
    PasswordField password = read_password(dialog);
    if (password.out_of_memory) {
        set_status(dialog, status_texts::out_of_memory);
        return;
    }
    if (!enter_picture_folder(paths[0])) {
        set_status(dialog, status_texts::picture_folder_unreachable);
        return;
    }
    set_status(dialog, status_texts::reading_picture);
    log_output_folder();
    const OutputFolder folder = current_folder();
    ExtractionReport report;
    std::vector<std::string> unread;
    // No exception may leave the dialog procedure this runs in.
    try {
        ExtractionSet set(password.text.get(), folder);
        if (decoding == Decoding::read)
            add_to(report, set.add_picture(first));
        else
            unread.push_back(unread_text(paths[0], decoding));
        extract_the_rest(paths, set, report, unread);
        add_to(report, set.finish());
    } catch (const std::bad_alloc&) {
        set_status(dialog, status_texts::out_of_memory);
        return;
    }
    if (paths.size() == 1)
        report_extraction(dialog, report, password.text != nullptr,
                          shown_name_of(paths[0]).c_str());
    else
        report_set_extraction(dialog, report, password.text != nullptr,
                              static_cast<int>(paths.size()), unread);
}

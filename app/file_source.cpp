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
#include "engine/extract_rects.h"
#include "platform/soil/SOIL.h"
#include "shared/status_texts.h"

#include <cstring>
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

// The full paths of the pictures chosen; none when the dialog was cancelled.
std::vector<std::string> ask_for_pictures(HWND dialog)
{
    std::vector<char> selection(selection_size, '\0');
    OPENFILENAMEA request;
    std::memset(&request, 0, sizeof request);
    request.lStructSize = open_file_record_size;
    request.hwndOwner = dialog;
    request.lpstrFilter = picture_filter;
    request.lpstrFile = selection.data();
    request.nMaxFile = selection_size;
    request.lpstrTitle = "Selectione une image !";
    request.Flags = open_file_flags;
    if (!GetOpenFileNameA(&request))
        return {};
    return chosen_paths(selection.data(), selection.size());
}

// Decodes the picture at `path` and adds its rects to `rects`; the first
// picture of a set is also shown. False, with the status saying why, when
// the picture cannot be used.
bool scan_picture(HWND dialog, const std::string& path, bool shown, FoundRectList& rects)
{
    int width = 0, height = 0, channels = 3;
    HeapBuffer<unsigned char> rgb(
        SOIL_load_image(path.c_str(), &width, &height, &channels, SOIL_LOAD_RGB));
    if (!rgb) {
        set_status(dialog, status_texts::not_a_picture);
        return false;
    }
    if (channels <= 2) {
        set_status(dialog, status_texts::no_colours);
        return false;
    }
    if (shown) {
        // Decoded a second time, with alpha, for the display.
        const unsigned texture = SOIL_load_OGL_texture(
            path.c_str(), SOIL_LOAD_RGBA, display_picture_texture(), picture_texture_flags);
        display_set_picture(width, height, texture);
    }
    FoundRectList found;
    try {
        scan_rects(rgb.get(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), found);
    } catch (const std::bad_alloc&) {
        set_status(dialog, status_texts::out_of_memory);
        return false;
    }
    rects.take_all(found);
    return true;
}

}  // namespace

void extract_from_file(HWND dialog)
{
    const std::vector<std::string> paths = ask_for_pictures(dialog);
    if (paths.empty())
        return;
    set_status(dialog, status_texts::reading_file);
    FoundRectList rects;
    for (size_t i = 0; i < paths.size(); ++i)
        if (!scan_picture(dialog, paths[i], i == 0, rects))
            return;
    PasswordField password = read_password(dialog);
    if (password.out_of_memory) {
        set_status(dialog, status_texts::out_of_memory);
        return;
    }
    if (!enter_picture_folder(paths[0].c_str())) {
        set_status(dialog, status_texts::picture_folder_unreachable);
        return;
    }
    set_status(dialog, status_texts::reading_picture);
    log_output_folder();
    const ExtractionReport report =
        extract_found_rects(rects, password.text.get(), current_folder());
    if (paths.size() == 1)
        report_extraction(dialog, report, password.text != nullptr, paths[0].c_str());
    else
        report_set_extraction(dialog, report, password.text != nullptr,
                              static_cast<int>(paths.size()));
}

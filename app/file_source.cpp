// Command 402: a picture file. The extracted files go beside the picture.
#include "app/image_sources.h"

#include "app/extraction_folder.h"
#include "app/extraction_report.h"
#include "app/main_dialog.h"
#include "display/frame_renderer.h"
#include "display/picture_texture.h"
#include "engine/extract_rects.h"
#include "platform/soil/SOIL.h"

#include <cstring>

namespace {

constexpr DWORD path_size = 260;
// The open-file record as it was before the Windows 2000 extension fields.
constexpr DWORD open_file_record_size = 76;
// The Explorer-style dialog, only existing files, no read-only box.
constexpr DWORD open_file_flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
static_assert(open_file_flags == 0x81004, "the open-file dialog's flags");

// Two choices, each "description NUL pattern NUL", the list ended by a NUL;
// the literal's own terminator adds one more.
constexpr char picture_filter[] =
    "Fichiers images\0*.bmp;*.png;*.tga;*.dds\0Tous les fichiers\0*.*\0\0";

bool ask_for_picture(HWND dialog, char (&path)[path_size])
{
    std::memset(path, 0, sizeof path);
    OPENFILENAMEA request;
    std::memset(&request, 0, sizeof request);
    request.lStructSize = open_file_record_size;
    request.hwndOwner = dialog;
    request.lpstrFilter = picture_filter;
    request.lpstrFile = path;
    request.nMaxFile = path_size;
    request.lpstrTitle = "Selectione une image !";
    request.Flags = open_file_flags;
    return GetOpenFileNameA(&request) != 0;
}

}  // namespace

void extract_from_file(HWND dialog)
{
    char path[path_size];
    if (!ask_for_picture(dialog, path))
        return;
    set_status(dialog, "Lecture du fichier...");
    int width = 0, height = 0, channels = 3;
    HeapBuffer<unsigned char> rgb(SOIL_load_image(path, &width, &height, &channels, SOIL_LOAD_RGB));
    if (!rgb) {
        set_status(dialog, "Ce fichier n'est pas un fichier image support\xE9");
        return;
    }
    if (channels <= 2) {
        set_status(dialog, "Echec : Ce fichier ne contient pas de couleurs");
        return;
    }
    // Decoded a second time, with alpha, for the display.
    const unsigned texture = SOIL_load_OGL_texture(path, SOIL_LOAD_RGBA, display_picture_texture(),
                                                   picture_texture_flags);
    display_set_picture(width, height, texture);
    PasswordField password = read_password(dialog);
    if (password.out_of_memory) {
        set_status(dialog, out_of_memory_status);
        return;
    }
    if (!enter_picture_folder(path)) {
        set_status(dialog, "Le dossier de l'image est inaccessible !");
        return;
    }
    set_status(dialog, "Lecture de l'image");
    log_output_folder();
    const ExtractionReport report =
        extract_rects_report(rgb.get(), static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                             password.text.get(), current_folder());
    report_extraction(dialog, report, password.text != nullptr, path);
}

#include "app/start_up.h"

#include "app/main_dialog.h"
#include "app/main_loop.h"
#include "display/gl_context.h"
#include "display/scene_setup.h"
#include "engine/key_stream.h"
#include "platform/bassmod/bassmod.h"
#include "platform/win32/handle_owners.h"
#include "shared/resource_ids.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

void start_music()
{
    HRSRC music = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_MUSIC), "RC_DATA");
    BASSMOD_Init(-1, 44100, 0);
    // The module bytes are used in place: a loaded resource stays mapped for
    // the whole run, as the library needs.
    const DWORD size = SizeofResource(nullptr, music);
    void* bytes = LockResource(LoadResource(nullptr, music));
    if (bytes && BASSMOD_MusicLoad(TRUE, bytes, 0, size, BASS_MUSIC_LOOP))
        BASSMOD_MusicPlay();
}

namespace {

// Without its main dialog the program would run on with no window at all:
// it says why and ends as it always does.
int end_without_main_dialog(DWORD error)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "La fen\xEAtre principale de Gravulon n'a pas pu \xEAtre cr\xE9\xE9"
                  "e (erreur %lu) : "
                  "le programme s'arr\xEAte.",
                  error);
    MessageBoxA(nullptr, text, "KR404 Gravulon", MB_ICONERROR);
    BASSMOD_Free();
    return program_exit_code;
}

}  // namespace

int run_program(HINSTANCE instance)
{
    start_music();
    key_stream_reset();
    main_dialog =
        CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, main_dialog_proc, 0);
    if (!main_dialog)
        return end_without_main_dialog(GetLastError());
    HWND display =
        FindWindowExA(GetDlgItem(main_dialog, IDC_DISPLAY_FRAME), nullptr, "Cracktro", "KRKR");
    set_status(main_dialog, "ZED KR404 op\xE9rationnel !");
    quit_requested = 0;
    srand(static_cast<unsigned>(time(nullptr)));
    const clock_t previous = clock();
    // The display window's own DC (its class has CS_OWNDC): every frame is
    // copied onto it.
    WindowDc display_dc(display);
    create_gl_context(forced_render_target());
    build_scene();
    run_main_loop(display_dc.get(), previous);
    BASSMOD_Free();
    release_gl_context();
    return program_exit_code;
}

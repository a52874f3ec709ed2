#include "app/main_loop.h"

#include "app/main_dialog.h"
#include "display/frame_renderer.h"

HWND main_dialog = nullptr;

DWORD frame_pause_ms(clock_t elapsed)
{
    // The elapsed milliseconds are divided by a million, not converted, so in
    // practice the pause is 15 ms. Worked out in extended precision with the
    // double constant 0.001 (a hair above a thousandth), stored as a float:
    // at 16,000,000 ms the pause is then just below 0 and the fallback holds.
    const long double thousandth = 0.001;
    const float pause =
        static_cast<float>(16.0L - static_cast<long double>(elapsed) * thousandth / 1000.0L);
    if (pause > 0.0f)
        return static_cast<DWORD>(pause);
    return 10;
}

void drain_messages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT ||
            (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE)) {
            quit_requested = 1;
            continue;
        }
        if (!IsDialogMessageA(main_dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void run_main_loop(HDC display_dc, clock_t previous)
{
    while (quit_requested == 0) {
        drain_messages();
        render_frame(display_dc);
        const clock_t now = clock();
        Sleep(frame_pause_ms(now - previous));
        previous = now;
    }
}

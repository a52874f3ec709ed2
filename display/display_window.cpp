#include "display/display_window.h"

#include "display/display_state.h"
#include "display/gl_context.h"

namespace {

constexpr char display_class_name[] = "Cracktro";
constexpr char display_title[] = "KRKR";

void register_display_class(HINSTANCE instance)
{
    WNDCLASSA window_class{};
    window_class.style = CS_OWNDC;  // one private DC for the GL context's whole life
    window_class.lpfnWndProc = display_window_proc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = display_class_name;
    RegisterClassA(&window_class);
}

// The child ends the whole program: its close is the main loop's quit.
LRESULT on_close()
{
    PostQuitMessage(0);
    return 0;
}

// The last frame again, so an exposed view (a dialog or message box moved
// away, while the main loop waits on it) shows the animation where it stood.
LRESULT on_paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!copy_last_frame(dc))
        FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(window, &paint);
    return 0;
}

}  // namespace

void create_display_window(HINSTANCE instance, HWND host)
{
    RECT frame{};
    GetWindowRect(host, &frame);
    register_display_class(instance);
    // The frame's one-pixel edge on each side leaves a client area 2 pixels
    // narrower and lower than its outer rectangle; the view fills it exactly.
    display_state.view_width = frame.right - frame.left - 2;
    display_state.view_height = frame.bottom - frame.top - 2;
    CreateWindowExA(0, display_class_name, display_title, WS_CHILD | WS_VISIBLE, 0, 0,
                    display_state.view_width, display_state.view_height, host, nullptr, instance,
                    nullptr);
}

LRESULT CALLBACK display_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY: return 0;
    case WM_CLOSE: return on_close();
    case WM_PAINT: return on_paint(window);
    // WM_PAINT covers the whole view, black before the first frame: erasing
    // first would only flash black.
    case WM_ERASEBKGND: return 1;
    // The view covers the whole of its frame (control 200), whose click
    // opens the vote dialog: the mouse passes through to the frame, else no
    // click could ever reach it.
    case WM_NCHITTEST: return HTTRANSPARENT;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

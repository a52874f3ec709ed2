// A hidden window with a current OpenGL context, for tests and the benchmark
// that make real textures (Windows; under Wine with Xvfb and Mesa).
#pragma once

#include <windows.h>
#include <GL/gl.h>

// Setup runs window, device context, pixel format, OpenGL context, and stops at the first failure
// with the later handles still null. Callers must check ready(); the destructor undoes only what
// was reached.
class HiddenGlWindow {
public:
    HiddenGlWindow()
    {
        WNDCLASSA wc{};
        // The window keeps one private device context for life, so the pixel format set on it
        // stays in force.
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "SoilTestGl";
        RegisterClassA(&wc);
        window_ = CreateWindowA("SoilTestGl", "soil test", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                nullptr, nullptr, wc.hInstance, nullptr);
        if (window_ == nullptr)
            return;
        dc_ = GetDC(window_);
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 24;
        pfd.iLayerType = PFD_MAIN_PLANE;
        const int format = ChoosePixelFormat(dc_, &pfd);
        // wglCreateContext needs a device context whose pixel format is already set.
        if (format == 0 || !SetPixelFormat(dc_, format, &pfd))
            return;
        context_ = wglCreateContext(dc_);
        // A context that cannot be made current is dropped, so ready() is true only if this step
        // worked.
        if (context_ != nullptr && !wglMakeCurrent(dc_, context_)) {
            wglDeleteContext(context_);
            context_ = nullptr;
        }
    }
    ~HiddenGlWindow()
    {
        if (context_ != nullptr) {
            // Clears the calling thread's current context before deletion. Destroy the object on
            // the thread that created it, as DestroyWindow requires.
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context_);
        }
        if (dc_ != nullptr)
            ReleaseDC(window_, dc_);
        if (window_ != nullptr)
            DestroyWindow(window_);
    }
    HiddenGlWindow(const HiddenGlWindow&) = delete;
    HiddenGlWindow& operator=(const HiddenGlWindow&) = delete;

    bool ready() const { return context_ != nullptr; }
    // A context can be current on only one thread at a time, so another thread must call
    // release_current() before this one can take it over.
    void make_current() { wglMakeCurrent(dc_, context_); }
    static void release_current() { wglMakeCurrent(nullptr, nullptr); }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
};

// The display's OpenGL context and the off-screen target every frame is drawn
// into. The context never sits on the display window: Wine puts a GL child
// window into an off-screen X window that nobody sees, so frames are drawn
// away from any window and copied into the child with plain GDI (see
// below). Two targets:
// - a framebuffer object (GL_EXT_framebuffer_object) of the view's size, on a
//   context owned by a hidden top-level window that is never shown;
// - where the driver has no FBO (Windows' own GL 1.1 renderer), a 32-bit
//   bottom-up DIB section drawn through a PFD_DRAW_TO_BITMAP context (under
//   Wine this needs libosmesa6:i386).
// Created once on the main thread, current there until release.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

enum class RenderTarget { framebuffer_object, dib_section };

// A target forced by the environment: GRAVULON_DISPLAY_TARGET=fbo or =bitmap
// (used by the tests to run each path); none otherwise.
std::optional<RenderTarget> forced_render_target();

// Makes the context and the target of view_width x view_height pixels and
// leaves the context current with the target bound and the viewport over it.
// Without a forced target the FBO is tried first. False when no target could
// be made (the display then draws nothing; the rest of the program runs).
bool create_gl_context(std::optional<RenderTarget> forced);

// Deletes the target, the context and the hidden window.
void release_gl_context();

// The target in use; none before creation, after release or when it failed.
std::optional<RenderTarget> current_render_target();

// Each frame ends in a 32-bit bottom-up DIB of the view's size (blue, green,
// red, unused: what glReadPixels gives for GL_BGRA_EXT, row 0 at the bottom),
// so one SetDIBitsToDevice puts it on any DC; WM_PAINT copies it again.

// The target's pixels: bits of view_width x view_height x 4 bytes, owned by
// the target (gl_context.cpp) from its creation to its release; bits is
// nullptr without a target.
struct FramePixels {
    BITMAPINFOHEADER header{};
    uint8_t* bits = nullptr;
};

// Brings the frame just drawn into the target's pixels (the FBO is read back; a DIB
// section is waited for) and marks it as the last frame.
void finish_frame();

// Copies the last frame to (0, 0) of `device_context`; false (nothing drawn)
// before the first frame or without a target.
bool copy_last_frame(HDC device_context);

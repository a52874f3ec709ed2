// What the current OpenGL context offers the texture calls, asked afresh on
// every call (extension entry points belong to the context). Windows only.
#pragma once

#include <windows.h>
#include <GL/gl.h>

namespace soil_standin {

// GL enums past OpenGL 1.1, which the SDK's gl.h stops at.
constexpr GLenum gl_clamp_to_edge = 0x812F;
constexpr GLenum gl_texture_max_level = 0x813D;
constexpr GLenum gl_rgb_s3tc_dxt1 = 0x83F0;
constexpr GLenum gl_rgba_s3tc_dxt1 = 0x83F1;
constexpr GLenum gl_rgba_s3tc_dxt3 = 0x83F2;
constexpr GLenum gl_rgba_s3tc_dxt5 = 0x83F3;

using CompressedTexImage2D = void(APIENTRY*)(GLenum target, GLint level, GLenum internal_format,
                                             GLsizei width, GLsizei height, GLint border,
                                             GLsizei size, const GLvoid* data);

struct GlCapabilities {
    bool non_power_of_two = false;
    CompressedTexImage2D compressed_tex_image = nullptr;  // set only with S3TC
    GLint max_texture_size = 0;
};

// Without a current context every capability is absent.
GlCapabilities query_gl_capabilities();

// True when `name` is one whole word of the context's extension string.
bool has_gl_extension(const char* name);

}  // namespace soil_standin

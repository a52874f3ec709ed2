/*
 * Queries the current context's extension string, entry points and limits through OpenGL and WGL.
 * The compressed upload function is looked up only after the S3TC extension is found, so a
 * non-null pointer implies both.
 */
#include "platform/soil/gl_capabilities.h"

#include <cstring>

namespace soil_standin {

bool has_gl_extension(const char* name)
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(name);
    // A match inside a longer name does not count, so the search goes on one character later:
    // GL_EXT_texture is passed over within GL_EXT_texture3D but still found as a separate word.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

GlCapabilities query_gl_capabilities()
{
    GlCapabilities caps;
    caps.non_power_of_two = has_gl_extension("GL_ARB_texture_non_power_of_two") ||
                            has_gl_extension("GL_OES_texture_npot");
    if (has_gl_extension("GL_EXT_texture_compression_s3tc")) {
        // The ARB name is tried first, then the core one; if both fail the pointer stays null.
        PROC entry = wglGetProcAddress("glCompressedTexImage2DARB");
        if (entry == nullptr)
            entry = wglGetProcAddress("glCompressedTexImage2D");
        // Through void (*)(): the one cast between function pointer types that
        // says on purpose that the real type is restored later.
        caps.compressed_tex_image =
            reinterpret_cast<CompressedTexImage2D>(reinterpret_cast<void (*)()>(entry));
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.max_texture_size);
    return caps;
}

}  // namespace soil_standin

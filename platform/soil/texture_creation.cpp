#include "platform/soil/texture_creation.h"

#include "platform/soil/SOIL.h"
#include "platform/soil/dds_decoder.h"
#include "platform/soil/dds_header.h"
#include "platform/soil/dxt_encoder.h"
#include "platform/soil/gl_capabilities.h"
#include "platform/soil/last_result.h"
#include "platform/soil/texture_pixels.h"

#include <climits>
#include <new>
#include <vector>

namespace soil_standin {
namespace {

constexpr unsigned int unsupported_flags =
    SOIL_FLAG_MIPMAPS | SOIL_FLAG_CoCg_Y | SOIL_FLAG_TEXTURE_RECTANGLE;

// Rows of any byte length: the library's pixels are packed, while GL's
// default unpack alignment of 4 would skew RGB rows of odd widths.
class PackedRows {
public:
    PackedRows()
    {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~PackedRows() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous_); }
    PackedRows(const PackedRows&) = delete;
    PackedRows& operator=(const PackedRows&) = delete;

private:
    GLint previous_ = 4;
};

// A texture name for the upload: the caller's, or a new one that is deleted
// again unless the upload succeeds.
class TextureName {
public:
    explicit TextureName(GLuint reuse) : id_(reuse)
    {
        if (id_ == 0) {
            glGenTextures(1, &id_);
            created_ = id_ != 0;
        }
    }
    ~TextureName()
    {
        if (created_ && !kept_)
            glDeleteTextures(1, &id_);
    }
    TextureName(const TextureName&) = delete;
    TextureName& operator=(const TextureName&) = delete;
    GLuint id() const { return id_; }
    GLuint keep()
    {
        kept_ = true;
        return id_;
    }

private:
    GLuint id_ = 0;
    bool created_ = false;
    bool kept_ = false;
};

// Errors left by earlier calls must not be taken for the upload's own. The
// bound keeps a context that reports errors for ever from stopping us.
void clear_gl_errors()
{
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {}
}

// Binds the texture for its upload with no earlier error pending; false (the
// last result said) when no name could be had.
bool bind_for_upload(const TextureName& name)
{
    if (name.id() == 0) {
        set_last_result("Failed to generate an OpenGL texture name; missing OpenGL context?");
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, name.id());
    clear_gl_errors();
    return true;
}

// After the upload's calls: false (the last result said) when GL refused them.
bool gl_took_upload()
{
    if (glGetError() == GL_NO_ERROR)
        return true;
    set_last_result("OpenGL refused the texture data");
    return false;
}

GLenum pixel_format(int channels)
{
    switch (channels) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    default: return GL_RGBA;
    }
}

void set_sampling(unsigned int flags, bool mipmapped)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    const GLint wrap =
        (flags & SOIL_FLAG_TEXTURE_REPEATS) != 0 ? GL_REPEAT : GLint(gl_clamp_to_edge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// The picture as it goes to GL: the caller's pixels seen through the flags,
// or, once resampled, a buffer of our own.
struct UploadPixels {
    PixelSource source;
    std::vector<uint8_t> resampled;
};

// Power-of-two sizes when the context needs them or the flags ask, then
// whole-block reduction under the size limit; as the original library does.
bool fit_to_context(UploadPixels& up, unsigned int flags, const GlCapabilities& caps)
{
    const PixelSource& s = up.source;
    const int limit = caps.max_texture_size > 0 ? caps.max_texture_size : 64;
    const bool power_of_two = (flags & SOIL_FLAG_POWER_OF_TWO) != 0 || !caps.non_power_of_two ||
                              s.width > limit || s.height > limit;
    int w = s.width, h = s.height;
    std::vector<uint8_t> pixels;
    if (power_of_two && (power_of_two_above(w) != w || power_of_two_above(h) != h)) {
        std::vector<uint8_t> rows;
        if (!read_all(s, rows))
            return false;
        if (!up_scale(rows, w, h, s.channels, pixels, power_of_two_above(w), power_of_two_above(h)))
            return false;
        w = power_of_two_above(w);
        h = power_of_two_above(h);
    }
    if (w > limit || h > limit) {
        if (pixels.empty() && !read_all(s, pixels))
            return false;
        std::vector<uint8_t> reduced;
        const int bx = w > limit ? w / limit : 1, by = h > limit ? h / limit : 1;
        if (!reduce_by_blocks(pixels, w, h, s.channels, reduced, bx, by))
            return false;
        pixels.swap(reduced);
        w /= bx;
        h /= by;
    }
    if (!pixels.empty()) {
        up.resampled.swap(pixels);
        up.source = describe_source(up.resampled.data(), w, h, s.channels, 0);
    }
    return true;
}

// Returns false when memory cannot be had; GL's own verdict is read after.
bool upload_level0(const UploadPixels& up, unsigned int flags, const GlCapabilities& caps)
{
    const PixelSource& s = up.source;
    const GLenum format = pixel_format(s.channels);
    const bool dxt =
        (flags & SOIL_FLAG_COMPRESS_TO_DXT) != 0 && caps.compressed_tex_image != nullptr;
    const GLenum dxt_format = (s.channels & 1) != 0 ? gl_rgb_s3tc_dxt1 : gl_rgba_s3tc_dxt5;
    if (dxt) {
        std::vector<uint8_t> blocks;
        if (compress_to_dxt(s, blocks)) {
            caps.compressed_tex_image(GL_TEXTURE_2D, 0, dxt_format, s.width, s.height, 0,
                                      GLsizei(blocks.size()), blocks.data());
            return true;
        }
    }
    std::vector<uint8_t> rows;
    const uint8_t* pixels = nullptr;
    if (s.row_step > 0 && s.colour_table == nullptr && !s.multiply_alpha) {
        pixels = s.first_row;  // nothing to change: straight from the caller
    } else {
        if (!read_all(s, rows))
            return false;
        pixels = rows.data();
    }
    PackedRows packed;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(dxt ? dxt_format : format), s.width, s.height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    return true;
}

bool arguments_fit(const uint8_t* data, int width, int height, int channels)
{
    return data != nullptr && width > 0 && height > 0 && channels >= 1 && channels <= 4 &&
           uint64_t(width) * uint64_t(height) * 4 <= uint64_t(INT_MAX);
}

unsigned int create_texture_unguarded(const uint8_t* data, int width, int height, int channels,
                                      unsigned int reuse_texture_id, unsigned int flags)
{
    if (!arguments_fit(data, width, height, channels)) {
        set_last_result("Invalid image data for an OpenGL texture");
        return 0;
    }
    if ((flags & unsupported_flags) != 0) {
        set_last_result("Texture flag not supported (mipmaps, CoCg_Y or texture rectangle)");
        return 0;
    }
    const GlCapabilities caps = query_gl_capabilities();
    UploadPixels up;
    up.source = describe_source(data, width, height, channels, flags);
    if (!fit_to_context(up, flags, caps)) {
        set_last_result("Out of memory");
        return 0;
    }
    TextureName name(reuse_texture_id);
    if (!bind_for_upload(name))
        return 0;
    if (!upload_level0(up, flags, caps)) {
        set_last_result("Out of memory");
        return 0;
    }
    if (!gl_took_upload())
        return 0;
    set_sampling(flags, false);
    set_last_result("Image loaded as an OpenGL texture");
    return name.keep();
}

GLenum compressed_format(DdsFormat format)
{
    switch (format) {
    case DdsFormat::dxt1: return gl_rgba_s3tc_dxt1;
    case DdsFormat::dxt3: return gl_rgba_s3tc_dxt3;
    default: return gl_rgba_s3tc_dxt5;
    }
}

// One level of a DDS surface to GL; false when memory cannot be had.
bool upload_dds_level(const DdsSurface& s, const GlCapabilities& caps, uint32_t level,
                      const uint8_t* bytes)
{
    const GLsizei w = GLsizei(s.width >> level > 0 ? s.width >> level : 1);
    const GLsizei h = GLsizei(s.height >> level > 0 ? s.height >> level : 1);
    if (s.format != DdsFormat::masked_rgb) {
        caps.compressed_tex_image(GL_TEXTURE_2D, GLint(level), compressed_format(s.format), w, h, 0,
                                  GLsizei(dds_level_size(s, level)), bytes);
        return true;
    }
    const int channels = dds_decoded_channels(s);
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(size_t(w) * size_t(h) * size_t(channels));
    } catch (const std::bad_alloc&) {
        return false;
    }
    decode_dds_level(s, bytes, uint32_t(w), uint32_t(h), pixels.data());
    PackedRows packed;
    const GLenum format = pixel_format(channels);
    glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(format), w, h, 0, format, GL_UNSIGNED_BYTE,
                 pixels.data());
    return true;
}

// The checks of the direct path, before any GL object is made.
const char* check_direct_upload(const DdsSurface& s, const GlCapabilities& caps)
{
    if (s.premultiplied)
        return "Failed to read a known DDS header";
    if (s.faces != 1)
        return "DDS image was a cubemap";
    if (s.format != DdsFormat::masked_rgb && caps.compressed_tex_image == nullptr)
        return "Direct upload of S3TC images not supported by the OpenGL driver";
    if (s.face_size > s.data_length)
        return "DDS file was too small for expected image data";
    return nullptr;
}

unsigned int upload_dds_unguarded(const uint8_t* bytes, size_t length,
                                  unsigned int reuse_texture_id, unsigned int flags)
{
    DdsSurface s;
    const char* failure = read_dds_header(bytes, length, s);
    const GlCapabilities caps = query_gl_capabilities();
    if (failure == nullptr)
        failure = check_direct_upload(s, caps);
    if (failure != nullptr) {
        set_last_result(failure);
        return 0;
    }
    TextureName name(reuse_texture_id);
    if (!bind_for_upload(name))
        return 0;
    const uint8_t* level_bytes = s.data;
    for (uint32_t level = 0; level < s.levels; ++level) {
        if (!upload_dds_level(s, caps, level, level_bytes)) {
            set_last_result("Out of memory");
            return 0;
        }
        level_bytes += dds_level_size(s, level);
    }
    if (!gl_took_upload())
        return 0;
    set_sampling(flags, s.levels > 1);
    // A chain that stops before 1 x 1 is still complete with its last level
    // named (OpenGL 1.2; an OpenGL 1.1 context ignores the call).
    if (s.levels > 1)
        glTexParameteri(GL_TEXTURE_2D, gl_texture_max_level, GLint(s.levels - 1));
    set_last_result("DDS file loaded");
    return name.keep();
}

}  // namespace

unsigned int create_texture(const uint8_t* data, int width, int height, int channels,
                            unsigned int reuse_texture_id, unsigned int flags)
{
    try {
        return create_texture_unguarded(data, width, height, channels, reuse_texture_id, flags);
    } catch (const std::bad_alloc&) {
        set_last_result("Out of memory");
        return 0;
    }
}

unsigned int upload_dds_directly(const uint8_t* bytes, size_t length, unsigned int reuse_texture_id,
                                 unsigned int flags)
{
    try {
        return upload_dds_unguarded(bytes, length, reuse_texture_id, flags);
    } catch (const std::bad_alloc&) {
        set_last_result("Out of memory");
        return 0;
    }
}

}  // namespace soil_standin

// The image library calls the program makes, with the names, signatures and
// constants of SOIL (Simple OpenGL Image Library), for the Windows build.
// Pixel buffers returned here come from malloc and are freed with
// SOIL_free_image_data (or free); rows run top to bottom, channels in the
// order R, G, B, A (grey: L, LA). Texture calls need a current GL context.
#ifndef HEADER_SIMPLE_OPENGL_IMAGE_LIBRARY
#define HEADER_SIMPLE_OPENGL_IMAGE_LIBRARY

#ifdef __cplusplus
extern "C" {
#endif

// force_channels: SOIL_LOAD_AUTO keeps the picture's own channel count.
enum {
    SOIL_LOAD_AUTO = 0,
    SOIL_LOAD_L = 1,
    SOIL_LOAD_LA = 2,
    SOIL_LOAD_RGB = 3,
    SOIL_LOAD_RGBA = 4
};

// reuse_texture_ID: 0 makes a new texture name, any other value is refilled.
enum { SOIL_CREATE_NEW_ID = 0 };

enum {
    SOIL_FLAG_POWER_OF_TWO = 1,
    SOIL_FLAG_MIPMAPS = 2,
    SOIL_FLAG_TEXTURE_REPEATS = 4,
    SOIL_FLAG_MULTIPLY_ALPHA = 8,
    SOIL_FLAG_INVERT_Y = 16,
    SOIL_FLAG_COMPRESS_TO_DXT = 32,
    SOIL_FLAG_DDS_LOAD_DIRECT = 64,
    SOIL_FLAG_NTSC_SAFE_RGB = 128,
    SOIL_FLAG_CoCg_Y = 256,
    SOIL_FLAG_TEXTURE_RECTANGLE = 512
};

// Loads a picture file (BMP, PNG, JPEG, TGA, PSD, HDR, DDS) as a texture.
// Returns the texture name, 0 on failure (SOIL_last_result says why).
unsigned int SOIL_load_OGL_texture(const char* filename, int force_channels,
                                   unsigned int reuse_texture_ID, unsigned int flags);

// The same from the bytes of a picture file held in memory.
unsigned int SOIL_load_OGL_texture_from_memory(const unsigned char* const buffer, int buffer_length,
                                               int force_channels, unsigned int reuse_texture_ID,
                                               unsigned int flags);

// Makes a texture of width x height pixels of `channels` bytes each (1 to 4).
// `data` is only read: the library works on its own copy.
unsigned int SOIL_create_OGL_texture(const unsigned char* const data, int width, int height,
                                     int channels, unsigned int reuse_texture_ID,
                                     unsigned int flags);

// Decodes a picture file. *channels receives the picture's own channel count,
// even when force_channels asks for another layout of the returned pixels.
// Returns null when the file cannot be read or decoded.
unsigned char* SOIL_load_image(const char* filename, int* width, int* height, int* channels,
                               int force_channels);

// The same from the bytes of a picture file held in memory.
unsigned char* SOIL_load_image_from_memory(const unsigned char* const buffer, int buffer_length,
                                           int* width, int* height, int* channels,
                                           int force_channels);

// Frees a buffer returned by SOIL_load_image*: it is free().
void SOIL_free_image_data(unsigned char* img_data);

// A static text describing the last thing that happened in the library.
const char* SOIL_last_result(void);

// Writes an uncompressed 24-bit BMP (54-byte header, rows bottom-up padded to
// 4 bytes, B, G, R) of x by y pixels of `comp` bytes each (top row first; an
// alpha channel is dropped, grey is repeated). Returns 1, or 0 when the file
// cannot be written.
int stbi_write_bmp(char const* filename, int x, int y, int comp, void* data);

#ifdef __cplusplus
}
#endif

#endif

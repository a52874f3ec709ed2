// Debian's libsoil, opened at run time for comparisons (native only). It is
// loaded with its own symbols first (RTLD_DEEPBIND), so a program that also
// links the stand-in, which defines the same names, still reaches the real
// library's functions through these pointers and the library its own.
#pragma once

#include <dlfcn.h>

struct RealSoil {
    using LoadImageFromMemory = unsigned char* (*)(const unsigned char*, int, int*, int*, int*,
                                                   int);
    using LoadImage = unsigned char* (*)(const char*, int*, int*, int*, int);
    using FreeImage = void (*)(unsigned char*);
    using LastResult = const char* (*)();
    using WriteBmp = int (*)(const char*, int, int, int, void*);
    using ScaleNtsc = int (*)(unsigned char*, int, int, int);
    using UpScale = int (*)(const unsigned char*, int, int, int, unsigned char*, int, int);

    void* handle = nullptr;
    LoadImageFromMemory load_image_from_memory = nullptr;
    LoadImage load_image = nullptr;
    FreeImage free_image = nullptr;
    LastResult last_result = nullptr;
    WriteBmp write_bmp = nullptr;
    ScaleNtsc scale_ntsc = nullptr;
    UpScale up_scale = nullptr;

    RealSoil()
    {
        handle = dlopen("libSOIL.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (handle == nullptr)
            return;
        load_image_from_memory = LoadImageFromMemory(dlsym(handle, "SOIL_load_image_from_memory"));
        load_image = LoadImage(dlsym(handle, "SOIL_load_image"));
        free_image = FreeImage(dlsym(handle, "SOIL_free_image_data"));
        last_result = LastResult(dlsym(handle, "SOIL_last_result"));
        write_bmp = WriteBmp(dlsym(handle, "stbi_write_bmp"));
        scale_ntsc = ScaleNtsc(dlsym(handle, "scale_image_RGB_to_NTSC_safe"));
        up_scale = UpScale(dlsym(handle, "up_scale_image"));
    }
    ~RealSoil()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    RealSoil(const RealSoil&) = delete;
    RealSoil& operator=(const RealSoil&) = delete;

    bool ready() const
    {
        return load_image_from_memory && load_image && free_image && last_result && write_bmp &&
               scale_ntsc && up_scale;
    }
};

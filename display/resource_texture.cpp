/*
 * Finds an embedded image and hands its bytes to SOIL in place; a failed lookup or lock returns 0
 * before any decoding.
 */
#include <windows.h>

#include "display/scene_textures.h"
#include "platform/soil/SOIL.h"

uint32_t load_resource_texture(int id)
{
    // The type is the string "RC_DATA", which does not match resources of the predefined type
    // RT_RCDATA.
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "RC_DATA");
    if (resource == nullptr)
        return 0;
    const DWORD size = SizeofResource(nullptr, resource);
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return 0;
    return SOIL_load_OGL_texture_from_memory(
        static_cast<const unsigned char*>(bytes), static_cast<int>(size), SOIL_LOAD_AUTO,
        SOIL_CREATE_NEW_ID, SOIL_FLAG_INVERT_Y | SOIL_FLAG_COMPRESS_TO_DXT);
}

/*
 * Creates no texture: both calls return 0, SOIL's failure value, whatever the input.
 */
#include "platform/soil/SOIL.h"
unsigned int SOIL_load_OGL_texture(const char*, int, unsigned int, unsigned int) { return 0; }
unsigned int SOIL_create_OGL_texture(const unsigned char* const, int, int, int, unsigned int,
                                     unsigned int) { return 0; }

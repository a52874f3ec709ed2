/*
 * Declares the per-frame drawing and the access to the shown picture's texture.
 */
#pragma once
#include <windows.h>
void render_frame(HDC device_context);
unsigned display_picture_texture();
void display_set_picture(int width, int height, unsigned texture);

/*
 * Declares the extraction call, whose int result report_extraction takes as the file count.
 */
#pragma once
#include <cstdint>
int extract_rects(const uint8_t* rgb, uint32_t width, uint32_t height, const char* password);

/*
 * Finds no files: the result is always 0, which report_extraction shows as a failure.
 */
#include "engine/extract_rects.h"
int extract_rects(const uint8_t*, uint32_t, uint32_t, const char*) { return 0; }

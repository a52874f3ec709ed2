// Keeps the memory of one decoded picture for the next. A picture of a
// full-screen capture takes tens of MiB in the decoder; by default the C
// library maps such blocks fresh from the system for every picture and gives
// them back after, so each new picture pays a page fault for every 4 KiB it
// touches (half the time of a 3840 x 2160 PNG, and more with several threads
// faulting at once). Where the C library lets it (glibc), blocks up to its
// largest threshold come from the heap and stay there for reuse.
#pragma once

void keep_picture_memory_for_reuse();

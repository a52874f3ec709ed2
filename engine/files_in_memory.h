// The page's engine has no file system of its own worth the name: the files
// it writes are kept in its memory, by path, and the page takes them out
// after each run (engine/file_entries_web.cpp gives the engine's file entry
// calls over them). Writing thousands of small files a second is the page's
// common case; the runtime's in-memory file system spends tens of
// microseconds a file in its lookups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FileInMemory {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Takes every named file out of memory, in the order they took their
// names (a file named again keeps its first place); none remain. Files
// still being written are not named yet, and stay.
std::vector<FileInMemory> take_files_in_memory();

// What the files written from now on may take in all: a write past it
// fails as on a full disk (ENOSPC), and the folder's free space is what is
// left of it. With none (as before it is first set), the free space is not
// known and writes are held back by nothing but the memory.
void set_room_for_files(std::optional<uint64_t> bytes);

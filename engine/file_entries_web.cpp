// The file entries of the page's engine: named files are byte arrays in its
// memory (engine/files_in_memory.h), a file being written is a stream over
// a byte array of its own until it is named. Nothing else shares them: no
// links, no folders, no other process, so a temporary file needs no name
// and an interruption leaves nothing behind.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // fopencookie
#endif

#include "engine/file_entries.h"
#include "engine/files_in_memory.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>

namespace {

// The named files, in the order they took their names, and where each is.
std::vector<FileInMemory> named;
std::unordered_map<std::string, size_t> place_of;

bool room_is_set = false;
uint64_t room_given = 0;
uint64_t room_left = 0;

FileInMemory* named_file(const std::string& path)
{
    const auto found = place_of.find(path);
    return found == place_of.end() ? nullptr : &named[found->second];
}

// Gives `path` the bytes, in place of a file of that name.
void name_file(const std::string& path, std::vector<uint8_t> bytes)
{
    if (FileInMemory* existing = named_file(path)) {
        existing->bytes = std::move(bytes);
        return;
    }
    place_of.emplace(path, named.size());
    named.push_back(FileInMemory{path, std::move(bytes)});
}

void remove_named_file(const std::string& path)
{
    const auto found = place_of.find(path);
    if (found == place_of.end())
        return;
    const size_t place = found->second;
    place_of.erase(found);
    named.erase(named.begin() + static_cast<std::ptrdiff_t>(place));
    for (auto& entry : place_of) {
        if (entry.second > place)
            --entry.second;
    }
}

// What a write of `size` more bytes may take of the room; false (ENOSPC)
// when there is not that much left.
bool spend_room(size_t size)
{
    if (!room_is_set)
        return true;
    if (size > room_left) {
        errno = ENOSPC;
        return false;
    }
    room_left -= size;
    return true;
}

// A stream being written: its own bytes until it is named (`path` empty),
// or the bytes of the named file `path` (a file created under its name).
struct Writing {
    std::FILE* stream = nullptr;
    std::string path;
    std::vector<uint8_t> bytes;
};
std::unordered_map<std::FILE*, Writing*> writings;

ssize_t write_into(void* cookie, const char* data, size_t size)
{
    auto* writing = static_cast<Writing*>(cookie);
    std::vector<uint8_t>* bytes = &writing->bytes;
    if (!writing->path.empty()) {
        FileInMemory* file = named_file(writing->path);
        if (!file) {
            errno = ENOENT;
            return -1;
        }
        bytes = &file->bytes;
    }
    if (!spend_room(size))
        return -1;
    try {
        bytes->insert(bytes->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        errno = ENOSPC;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

int close_writing(void* cookie)
{
    auto* writing = static_cast<Writing*>(cookie);
    writings.erase(writing->stream);
    delete writing;
    return 0;
}

FileHandle open_writing(std::string path)
{
    auto* writing = new (std::nothrow) Writing;
    if (!writing) {
        errno = ENOMEM;
        return FileHandle();
    }
    writing->path = std::move(path);
    cookie_io_functions_t calls{};
    calls.write = &write_into;
    calls.close = &close_writing;
    FileHandle stream(fopencookie(writing, "wb", calls));
    if (!stream) {
        delete writing;
        return FileHandle();
    }
    writing->stream = stream.get();
    writings.emplace(stream.get(), writing);
    return stream;
}

// A stream reading the named file `path` from `at` on; it looks the file up
// at each read, so that nothing dangles when the file is named anew.
struct Reading {
    std::string path;
    size_t at = 0;
};

ssize_t read_from(void* cookie, char* data, size_t size)
{
    auto* reading = static_cast<Reading*>(cookie);
    const FileInMemory* file = named_file(reading->path);
    if (!file)
        return 0;
    const size_t left = file->bytes.size() - std::min(reading->at, file->bytes.size());
    const size_t count = std::min(size, left);
    if (count == 0)
        return 0;  // an empty file has no bytes to copy from
    std::memcpy(data, file->bytes.data() + reading->at, count);
    reading->at += count;
    return static_cast<ssize_t>(count);
}

int close_reading(void* cookie)
{
    delete static_cast<Reading*>(cookie);
    return 0;
}

}  // namespace

std::vector<FileInMemory> take_files_in_memory()
{
    std::vector<FileInMemory> taken = std::move(named);
    named.clear();
    place_of.clear();
    return taken;
}

void set_room_for_files(std::optional<uint64_t> bytes)
{
    room_is_set = bytes.has_value();
    room_given = bytes.value_or(0);
    room_left = room_given;
}

bool entry_exists(const std::string& path) { return named_file(path) != nullptr; }

bool is_symbolic_link(const std::string&) { return false; }

bool is_folder(const std::string&) { return false; }

std::optional<FolderSpace> space_of_folder(const std::string&)
{
    if (!room_is_set)
        return std::nullopt;
    return FolderSpace{room_given, room_left};
}

bool create_temporary_file(const std::string&, TemporaryFile& temporary)
{
    temporary = TemporaryFile();
    temporary.file = open_writing(std::string());
    return static_cast<bool>(temporary.file);
}

bool name_temporary_file(TemporaryFile& temporary, const std::string& path, bool replace)
{
    std::FILE* stream = temporary.file.get();
    const auto writing = writings.find(stream);
    if (!stream || writing == writings.end()) {
        temporary = TemporaryFile();
        errno = EIO;
        return false;
    }
    errno = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream)) {
        const int error = errno != 0 ? errno : EIO;
        temporary = TemporaryFile();
        errno = error;
        return false;
    }
    if (!replace && entry_exists(path)) {
        temporary = TemporaryFile();
        errno = EEXIST;
        return false;
    }
    name_file(path, std::move(writing->second->bytes));
    temporary = TemporaryFile();
    return true;
}

void remove_temporary_file(TemporaryFile& temporary) { temporary = TemporaryFile(); }

FileHandle create_new_file(const std::string& name)
{
    if (entry_exists(name)) {
        errno = EEXIST;
        return FileHandle();
    }
    name_file(name, {});
    FileHandle stream = open_writing(name);
    if (!stream)
        remove_named_file(name);
    return stream;
}

bool rename_replacing(const std::string& fresh, const std::string& name)
{
    FileInMemory* file = named_file(fresh);
    if (!file) {
        errno = ENOENT;
        return false;
    }
    if (fresh == name)
        return true;
    std::vector<uint8_t> bytes = std::move(file->bytes);
    remove_named_file(fresh);
    name_file(name, std::move(bytes));
    return true;
}

FileHandle open_existing_regular_file(const std::string& name)
{
    if (!entry_exists(name)) {
        errno = ENOENT;
        return FileHandle();
    }
    auto* reading = new (std::nothrow) Reading{name, 0};
    if (!reading) {
        errno = ENOMEM;
        return FileHandle();
    }
    cookie_io_functions_t calls{};
    calls.read = &read_from;
    calls.close = &close_reading;
    FileHandle stream(fopencookie(reading, "rb", calls));
    if (!stream)
        delete reading;
    return stream;
}

uint64_t current_process_id() { return 1; }

bool process_is_running(uint64_t) { return true; }

void remove_temporaries_on_interruption() {}

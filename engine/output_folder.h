// Where extraction writes its files, and what it may do to files already
// there. The engine joins each output name to the folder's path; it never
// changes the process's current folder. What it refuses or cannot write it
// tells the caller through `tell`, beside the log lines the format defines.
#pragma once

#include <cstdint>
#include <string>

enum class WriteProblem {
    exists,        // a file (or link) of that name is there; not replaced
    patch_target,  // an IPS patch's target is there; not patched
    link_target,   // an IPS patch names a symbolic link: the link is not followed
    cannot_write,  // creating, writing or renaming failed; `error` holds errno
    no_room,       // the folder has less room than the file needs
};

struct WriteProblemReport {
    WriteProblem problem;
    const char* path;        // the folder's path joined with the file's name
    int error = 0;           // cannot_write: errno of the failed call
    uint64_t needed = 0;     // no_room: bytes the file needs
    uint64_t available = 0;  // no_room: bytes free in the folder
};

struct OutputFolder {
    const char* path = ".";  // not owned; must outlive the call
    // true: a file already there is replaced, or patched by an IPS rect (the
    // desktop program); false: it is left as it is and reported as `exists`.
    bool replace_existing = true;
    void (*tell)(void* context, const WriteProblemReport& report) = nullptr;
    void* context = nullptr;  // given back to `tell`
    // The name the file system gets for an output name, or null for the
    // name's own bytes (the desktop program: its ANSI calls read them as
    // Windows-1252). The tools, whose file names are UTF-8, convert a name
    // that is not UTF-8 from Windows-1252.
    std::string (*file_system_name)(const std::string& name) = nullptr;
};

// The process's current folder, replacing existing files: the desktop
// program's place.
inline OutputFolder current_folder() { return OutputFolder{}; }

// The folder at `path` (not owned), telling nothing.
inline OutputFolder folder_at(const char* path, bool replace_existing)
{
    OutputFolder folder;
    folder.path = path;
    folder.replace_existing = replace_existing;
    return folder;
}

// The path of `name` (through folder.file_system_name) inside `folder`: the
// bare name for ".", so that the current folder's files are named as before.
std::string path_in_folder(const OutputFolder& folder, const std::string& name);

void tell_problem(const OutputFolder& folder, WriteProblem problem, const std::string& path,
                  int error = 0);
// False (told as no_room) when the folder has fewer than `needed` bytes free;
// true when it has them or its free space cannot be had.
bool folder_has_room(const OutputFolder& folder, const std::string& path, uint64_t needed);

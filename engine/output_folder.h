// Where extraction writes its files, and what it may do to files already
// there. The engine joins each output name to the folder's path; it never
// changes the process's current folder. What it refuses or cannot write it
// tells the caller through `tell`, beside the log lines the format defines.
#pragma once

#include "engine/engine_result.h"
#include "engine/staged_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class WriteProblem {
    exists,               // a file (or link) of that name is there; not replaced
    patch_target,         // an IPS patch's target is there; not patched
    link_target,          // an IPS patch names a symbolic link: the link is not followed
    cannot_write,         // creating, writing or renaming failed; `error` holds errno
    no_room,              // the folder has less room than the file needs
    not_a_file,           // something that no file replaces (a folder) has the name
    name_refused,         // the stored name names no file here ("", ".", "..", a drive, a device)
    written_in_this_run,  // a file of that name came out of this run already: not again
};

struct WriteProblemReport {
    WriteProblem problem;
    const char* path;        // the folder's path joined with the file's name
    int error = 0;           // cannot_write: errno of the failed call
    uint64_t needed = 0;     // no_room: bytes the file needs
    uint64_t available = 0;  // no_room: bytes free in the folder
    uint64_t margin = 0;     // no_room: bytes kept free besides (stubs of a run)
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
    // true: a file is written under the UTF-8 name of its check block (the
    // tools, the page, and the desktop program, whose files are created
    // through the wide-character calls); false: under the stored name's
    // bytes.
    bool utf8_names = true;
    // true: a file its check refuses is written as NAME.damaged (the tools'
    // --keep-damaged); false: it is not written at all.
    bool keep_damaged = false;
    // true: a file of a name that this run has written already is not
    // written again (told as written_in_this_run) nor counted twice (the
    // tools); false: it is written again over the first and counted again,
    // as the desktop program does.
    bool once_per_name = false;
    // true: a parted file whose later part cannot be read is not written at
    // all (the tools); false: its earlier parts stay written under its name,
    // as the desktop program leaves them.
    bool whole_files_only = false;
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

// The file system of the folder: its size and its bytes free, when known.
std::optional<FolderSpace> folder_space(const OutputFolder& folder);

// One file placed in an output folder, the one way the engine puts a file
// there: claim decides whether its name may be taken, stage checks the
// folder's room and opens the staged file (engine/staged_file.h) the bytes
// go into, commit gives it its name. Every refusal and failure is told to
// the folder's `tell` once, here; the caller only logs. A file not committed
// is removed when the PlacedFile goes.
class PlacedFile {
public:
    // Refused (told as exists) when an entry has the name `name` and the
    // folder keeps files; `existed` says whether one had it.
    EngineResult claim(const OutputFolder& folder, const std::string& name);
    // The same, but an entry there is refused only when commit finds it: a
    // file staged over a long time (the parts of a set of pictures) that
    // may never be committed says nothing of a name it would not take.
    void claim_at_commit(const OutputFolder& folder, const std::string& name);
    // Claims a name whose entry is replaced whatever the folder keeps: an
    // IPS patch's target, which the applier has checked itself.
    void claim_replacing(const OutputFolder& folder, const std::string& name);
    // Checks that the folder has `bytes_needed` bytes free (told as no_room)
    // and creates the staged file (told as cannot_write).
    EngineResult stage(uint64_t bytes_needed);
    // Checks that the folder has room for `more` bytes (told as no_room).
    EngineResult reserve(uint64_t more);
    // Reads the entry the claim found into `bytes` (earlier parts, an IPS
    // patch's target): only a regular file, never through a link, and
    // without waiting on a FIFO or a device (told as not_a_file); a read
    // that fails is told as cannot_write.
    EngineResult read_existing(std::vector<uint8_t>& bytes);
    // A failure of the caller's own while filling the file, told as
    // cannot_write with `error` (errno).
    EngineResult fail(int error);
    // Gives the file its name: over the entry there when the claim allowed
    // it (told as exists when one came meanwhile), else only where none is.
    // A write that failed is told as cannot_write.
    EngineResult commit();
    // For a file whose writing stopped early: it takes its name only where
    // no entry had it when it was claimed, as the unfinished file it is;
    // otherwise it is removed and the entry there stays.
    EngineResult commit_unfinished();
    // False when a folder has the name: commit could never give it (a file
    // or a link gives way, or commit says it exists).
    bool name_can_be_given() const;
    void discard() { staged_.discard(); }

    StagedFile& staged() { return staged_; }
    const std::string& path() const { return path_; }
    bool existed() const { return existed_; }
    bool is_open() const { return staged_.is_open(); }

private:
    EngineResult cannot_write(int error);

    const OutputFolder* folder_ = nullptr;  // set by claim, must outlive the placement
    std::string path_;
    StagedFile staged_;
    bool existed_ = false;
    bool replace_ = false;
};

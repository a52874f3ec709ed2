// What one extraction did, for the products to show: the files written, the
// parted files with parts missing, the files the output folder did not take,
// the files their check refused, and what each file's check found. The
// driver fills it as it decides; callers read it instead of working any of
// it out again.
#pragma once

#include "engine/check_verdict.h"
#include "engine/engine_result.h"
#include "engine/output_folder.h"

#include <cstdint>
#include <string>
#include <vector>

// A parted file with a part missing: part 0, or a number below the highest
// part found.
struct MissingParts {
    std::string name;             // the stored name
    std::vector<uint32_t> parts;  // the numbers missing, ascending
    // Part 0 was there: the parts before the first gap were written, as a
    // file that stops early.
    bool written_incomplete = false;
};

// A file the output folder did not take, as `tell` was told it.
struct RefusedName {
    WriteProblem problem = WriteProblem::cannot_write;
    std::string path;        // the folder's path joined with the file's name
    int error = 0;           // cannot_write: errno
    uint64_t needed = 0;     // no_room: bytes the file needs
    uint64_t available = 0;  // no_room: bytes free in the folder
    uint64_t margin = 0;     // no_room: bytes kept free besides (stubs of a run)
};

// Why a file's check refused it.
enum class CheckRefusal {
    damaged,          // the stored payload's checksum fails: the pixels were changed
    wrong_password,   // the payload is right, the deciphered file is not
    parts_missing,    // the block counts more parts than were found
    versions_mixed,   // parts of different whole files under one name
    part_unreadable,  // a later part cannot be read (enciphered without a password, a
                      // known-header id this program does not know): missing_parts holds it
};

struct RefusedFile {
    std::string name;  // the stored name
    CheckRefusal reason = CheckRefusal::damaged;
    std::vector<uint32_t> missing_parts;  // parts_missing: the numbers, ascending
    std::vector<uint64_t> versions;       // versions_mixed: the whole-file checksums found
    std::string checked_name;  // the UTF-8 name of its check block; empty when it has none
    // The output name it was written under as a damaged file (NAME.damaged,
    // with OutputFolder::keep_damaged); empty when it was not written.
    std::string kept_as;
};

// What the check of one file of a set of pictures (ExtractionSet) found,
// whether the file was then written or not.
struct FileOutcome {
    std::string name;  // the UTF-8 name of its check block, else the stored name
    CheckOutcome outcome = CheckOutcome::unchecked;
    std::vector<uint32_t> missing_parts;  // parts_missing, versions_mixed: ascending
    std::vector<uint64_t> versions;       // versions_mixed: the whole-file checksums found
};

struct ExtractionReport {
    std::vector<std::string> files_written;  // output names, in the order written
    // For a set of pictures (ExtractionSet): for each file written,
    // the numbers of the pictures its parts came from, in part order.
    std::vector<std::vector<uint32_t>> pictures_of_files;
    std::vector<MissingParts> parts_missing;
    std::vector<RefusedName> names_refused;
    std::vector<RefusedFile> refused_by_check;
    // For a set of pictures: each file it took, once, in the order its
    // check decided it (a single rect as its picture came, a split file
    // when its last part came or the set ended). A file no check reached
    // (a name this run wrote already, a write that failed first) has none.
    std::vector<FileOutcome> outcomes;

    uint32_t count() const { return static_cast<uint32_t>(files_written.size()); }
    // Every file found was written whole: no part missing, nothing refused.
    bool all_written() const
    {
        return parts_missing.empty() && names_refused.empty() && refused_by_check.empty();
    }
};

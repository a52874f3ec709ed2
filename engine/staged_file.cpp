#include "engine/staged_file.h"

#include <cerrno>
#include <cstdio>

StagedFile::~StagedFile() { discard(); }

bool StagedFile::open(const std::string& path)
{
    discard();
    path_ = path;
    error_ = 0;
    errno = 0;
    if (create_temporary_file(path, temporary_))
        return true;
    note_failure();
    return false;
}

bool StagedFile::write(const uint8_t* data, size_t size)
{
    if (!temporary_.file || !write_bytes(temporary_.file.get(), data, size)) {
        note_failure();
        return false;
    }
    return true;
}

bool StagedFile::write_zeros(uint64_t count)
{
    if (!temporary_.file || !::write_zeros(temporary_.file.get(), count)) {
        note_failure();
        return false;
    }
    return true;
}

bool StagedFile::flush()
{
    errno = 0;
    if (!temporary_.file || std::fflush(temporary_.file.get()) != 0) {
        note_failure();
        return false;
    }
    return error_ == 0;
}

bool StagedFile::commit(bool replace)
{
    if (!temporary_.file || error_ != 0) {
        if (error_ == 0)
            error_ = EIO;
        discard();
        return false;
    }
    errno = 0;
    if (name_temporary_file(temporary_, path_, replace))
        return true;
    note_failure();
    return false;
}

void StagedFile::discard() { remove_temporary_file(temporary_); }

void StagedFile::note_failure()
{
    if (error_ == 0)
        error_ = errno != 0 ? errno : EIO;
}

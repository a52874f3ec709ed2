// InputFile's reading of standard input and of what cannot be read where
// asked into memory, and the stretches it hands the engine, shared by both
// systems.
#include "cli/input_file.h"

#include "cli/standard_streams.h"
#include "cli/system_reason.h"
#include "cli/translation.h"
#include "shared/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <new>
#include <vector>

namespace {

void tell_read(void* context, uint64_t read_so_far)
{
    (*static_cast<const std::function<void(uint64_t)>*>(context))(read_so_far);
}

}  // namespace

bool InputFile::read_standard_input(std::string& error,
                                    const std::function<void(uint64_t)>& read_so_far)
{
    std::function<void(uint64_t)> tell = read_so_far;
    return read_into_memory(binary_standard_input(), tr("standard input"), error,
                            ReadProgress{&tell_read, &tell});
}

bool InputFile::read_into_memory(std::FILE* file, const std::string& shown, std::string& error,
                                 const ReadProgress& progress)
{
    errno = 0;
    switch (read_file_at_most(file, UINT32_MAX, memory_, progress)) {
    case FileRead::complete: return true;
    case FileRead::too_large:
        error = filled(tr("%s: larger than 4 GiB, more than a picture set can hold"), {shown});
        return false;
    case FileRead::failed: break;
    }
    if (errno == ENOMEM)
        error = filled(tr("%s: not enough memory to read it"), {shown});
    else
        error = filled(tr("%s: cannot read: %s"), {shown, system_reason(errno ? errno : EIO)});
    return false;
}

namespace {

const uint8_t* read_part(void* context, uint32_t offset, uint32_t length)
{
    return static_cast<InputFile*>(context)->read(offset, length);
}

}  // namespace

HideInput InputFile::input()
{
    HideInput in;
    in.size = size();
    in.read = &read_part;
    in.context = this;
    return in;
}

// The engine reads forward, each stretch beginning inside or right after
// the one before: what is held from `offset` on moves to the front and only
// the rest is read, so the file is read about once however its parts fall.
const uint8_t* InputFile::read(uint32_t offset, uint32_t length)
{
    if (!file_)
        return memory_.data() + offset;
    const uint64_t held_end = held_at_ + held_.size();
    size_t kept = 0;
    if (offset >= held_at_ && offset < held_end) {
        kept = static_cast<size_t>(std::min<uint64_t>(held_end - offset, length));
        std::memmove(held_.data(), held_.data() + (offset - held_at_), kept);
    }
    try {
        held_.resize(length);
    } catch (const std::bad_alloc&) {
        held_ = std::vector<uint8_t>();
        error_ = filled(tr("%s: not enough memory to read it"), {path_});
        return nullptr;
    }
    held_at_ = offset;
    if (kept < length && !read_from_file(offset + kept, held_.data() + kept, length - kept)) {
        held_.clear();
        return nullptr;
    }
    return held_.data();
}

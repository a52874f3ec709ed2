#include "encoder/picture_writer.h"

#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

bool holds_its_pixels(const FoundRect& rect)
{
    const uint64_t needed = uint64_t{rect.header.rect_width} * rect.header.rect_height * 3;
    return needed > 0 && rect.bytes.size() == needed;
}

// The folder pictures are placed in: their names are whole paths.
OutputFolder picture_folder(const PictureWriter& writer)
{
    OutputFolder folder = writer.folder ? *writer.folder : current_folder();
    folder.path = ".";
    folder.file_system_name = nullptr;
    return folder;
}

// Claims `path`, stages it and has the writer encode the rect into it.
EngineResult stage_picture(const FoundRect* rect, const std::string& path,
                           const PictureWriter& writer, const OutputFolder& folder,
                           PlacedFile& placed)
{
    if (!rect || rect->bytes.empty() || !writer.write || !holds_its_pixels(*rect))
        return EngineResult::missing_input;
    if (const EngineResult refused = placed.claim(folder, path); refused != EngineResult::ok)
        return refused;
    if (const EngineResult refused = placed.stage(0); refused != EngineResult::ok)
        return refused;
    const PictureSink sink{placed.staged().stream(), path.c_str()};
    const int error = writer.write(writer.context, sink, rect->header.rect_width,
                                   rect->header.rect_height, rect->bytes.data());
    if (error != 0)
        return placed.fail(error);
    return EngineResult::ok;
}

}  // namespace

void announce_picture(const std::string& path) { log_message("Writing %s ...\n", path.c_str()); }

EngineResult write_rect_picture(const FoundRect* rect, const char* path,
                                const PictureWriter& writer)
{
    if (!path)
        return EngineResult::missing_input;
    StagedPictureSet set(writer);
    const EngineResult staged = set.stage(rect, path);
    if (staged != EngineResult::ok)
        return staged;
    return set.commit() == 1 ? EngineResult::ok : EngineResult::cannot_write;
}

EngineResult StagedPictureSet::stage(const FoundRect* rect, const std::string& path)
{
    if (placed_.empty())
        folder_ = picture_folder(writer_);
    placed_.push_back(std::make_unique<PlacedFile>());
    const EngineResult result = stage_picture(rect, path, writer_, folder_, *placed_.back());
    if (result == EngineResult::ok) {
        paths_.push_back(path);
    } else {
        placed_.pop_back();
        whole_ = false;
    }
    return result;
}

uint32_t StagedPictureSet::commit()
{
    bool givable = whole_;
    for (const auto& placed : placed_) {
        if (whole_ && !placed->name_can_be_given()) {
            tell_problem(folder_, WriteProblem::not_a_file, placed->path());
            givable = false;
        }
    }
    // Every picture's bytes reach the file system before anything of an
    // older set goes: a run stopped while they are written leaves that set
    // whole.
    for (const auto& placed : placed_) {
        if (givable && !placed->staged().flush()) {
            tell_problem(folder_, WriteProblem::cannot_write, placed->path(),
                         placed->staged().error());
            givable = false;
        }
    }
    if (!givable) {
        placed_.clear();
        return 0;
    }
    // Part 0 of an older set goes first and the new part 0 comes last: a run
    // stopped in between (killed, or a rename failing) leaves parts without
    // a part 0, which no extraction assembles, never old and new parts that
    // would make a wrong file.
    if (placed_.size() > 1) {
        std::remove(placed_[0]->path().c_str());
        std::rotate(placed_.begin(), placed_.begin() + 1, placed_.end());
    }
    // A rename that fails stops the commit (its picture is removed), and so
    // are the pictures not yet renamed: the count, not `tell`, says that the
    // set is not whole.
    folder_.tell = nullptr;
    uint32_t committed = 0;
    while (committed < placed_.size() && placed_[committed]->commit() == EngineResult::ok)
        ++committed;
    placed_.clear();
    return committed;
}

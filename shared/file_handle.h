// An owning FILE handle: the file is closed when the handle goes. Callers
// that must know whether buffered bytes reached the file close it themselves
// (std::fclose(handle.release())) and check the result.
#pragma once

#include <cstdio>
#include <memory>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

/*
 * Makes a randomly named directory under the system's temporary folder and deletes it with its
 * contents on destruction. The methods share path_: create sets it only once a directory exists,
 * the destructor does nothing while it is empty, and file_names lists it, so it needs a create
 * that succeeded.
 */
#include "cli/private_folder.h"

#include "cli/system_reason.h"
#include "cli/translation.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

PrivateFolder::~PrivateFolder()
{
    if (path_.empty())
        return;
    // With an error_code, a failed removal is not thrown out of the destructor, which would end
    // the program.
    std::error_code ec;
    fs::remove_all(fs::u8path(path_), ec);
}

bool PrivateFolder::create(std::string& error)
{
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    if (ec) {
        error = filled(tr("no temporary folder: %s"), {system_reason(ec)});
        return false;
    }
    std::random_device random;
    // create_directory fails on a name that is taken: a folder someone made
    // beforehand is never used. A few tries, in case one is.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path candidate =
            temporary / ("gravulon-" + std::to_string(random()) + std::to_string(random()));
        // True only when this call made the directory; a taken name gives false and the loop draws
        // another.
        if (fs::create_directory(candidate, ec)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
            path_ = candidate.u8string();
            return true;
        }
    }
    error =
        filled(tr("%s: cannot make a folder there: %s"), {temporary.u8string(), system_reason(ec)});
    return false;
}

std::vector<std::string> PrivateFolder::file_names() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(path_), ec))
        names.push_back(entry.path().filename().u8string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

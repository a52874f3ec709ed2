#include "engine/temporary_names.h"

#include "engine/file_entries.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A fixed table, so that a signal handler reads it without allocating: a
// slot is taken by its `used` flag, its text written, then `ready` set.
constexpr int slot_count = 512;
constexpr size_t slot_path_size = 1024;

struct Slot {
    std::atomic<bool> used{false};
    std::atomic<bool> ready{false};
    char path[slot_path_size];
};

Slot slots[slot_count];

std::mutex random_lock;

uint32_t random_part()
{
    static std::mt19937 engine = [] {
        std::random_device device;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        std::seed_seq seed{device(), device(), static_cast<unsigned>(now),
                           static_cast<unsigned>(current_process_id())};
        return std::mt19937(seed);
    }();
    std::lock_guard<std::mutex> hold(random_lock);
    return engine();
}

// The process id of a temporary name of ours ("NAME.part~<id>-<8 hex>"),
// 0 when `name` is not one.
uint64_t writer_of(const std::string& name)
{
    const size_t suffix = name.rfind(staged_file_suffix);
    if (suffix == std::string::npos || suffix == 0)
        return 0;
    const std::string tail = name.substr(suffix + std::strlen(staged_file_suffix));
    const size_t dash = tail.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 19 || tail.size() != dash + 9)
        return 0;
    uint64_t id = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (tail[i] < '0' || tail[i] > '9')
            return 0;
        id = id * 10 + uint64_t(tail[i] - '0');
    }
    for (size_t i = dash + 1; i < tail.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(tail[i])))
            return 0;
    }
    return id;
}

}  // namespace

std::string unique_temporary_name(const std::string& path)
{
    char tail[32];
    std::snprintf(tail, sizeof tail, "%llu-%08x",
                  static_cast<unsigned long long>(current_process_id()), random_part());
    return path + staged_file_suffix + tail;
}

std::optional<int> remember_temporary(const std::string& name)
{
    if (name.size() >= slot_path_size)
        return std::nullopt;
    for (int i = 0; i < slot_count; ++i) {
        bool expected = false;
        if (!slots[i].used.compare_exchange_strong(expected, true))
            continue;
        std::memcpy(slots[i].path, name.c_str(), name.size() + 1);
        slots[i].ready.store(true);
        return i;
    }
    return std::nullopt;
}

void forget_temporary(std::optional<int> slot)
{
    if (!slot || *slot < 0 || *slot >= slot_count)
        return;
    slots[*slot].ready.store(false);
    slots[*slot].used.store(false);
}

void remove_registered_temporaries(void (*remove)(const char* name))
{
    for (Slot& slot : slots) {
        if (slot.ready.load())
            remove(slot.path);
    }
}

void sweep_dead_temporaries(const std::string& folder)
{
    static std::mutex lock;
    static std::set<std::string> swept;
    const std::string dir = folder.empty() ? std::string(".") : folder;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!swept.insert(dir).second)
            return;
    }
    const uint64_t self = current_process_id();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const uint64_t writer = writer_of(name);
        if (writer == 0 || writer == self || process_is_running(writer))
            continue;
        // Only files and links of that form: never a folder.
        std::error_code type_ec;
        const fs::file_status status = it->symlink_status(type_ec);
        if (!type_ec && (fs::is_regular_file(status) || fs::is_symlink(status)))
            fs::remove(it->path(), type_ec);  // the path as listed, any name
    }
}

// Work on several threads whose results are used in order: work(i) runs for
// i = 0 .. count - 1 on up to `threads` threads, and consume(i, result) runs
// on the calling thread for i = 0, 1, 2 ... as each result is ready, so that
// what the caller prints and writes comes out as if one thread did it all.
// With one thread (or one item) nothing is started: work and consume take
// turns on the calling thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The threads a command uses by default: one per core the system reports.
inline unsigned default_thread_count() { return std::max(1u, std::thread::hardware_concurrency()); }

template <typename Result, typename Work, typename Consume>
void run_in_order(size_t count, unsigned threads, Work work, Consume consume)
{
    const size_t workers = std::min<size_t>(threads, count);
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i)
            consume(i, work(i));
        return;
    }
    std::vector<std::optional<Result>> results(count);
    std::mutex lock;
    std::condition_variable ready;
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < count;) {
            Result r = work(i);
            std::lock_guard<std::mutex> hold(lock);
            results[i] = std::move(r);
            ready.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 0; t < workers; ++t)
        pool.emplace_back(worker);
    for (size_t i = 0; i < count; ++i) {
        std::optional<Result> r;
        {
            std::unique_lock<std::mutex> hold(lock);
            ready.wait(hold, [&] { return results[i].has_value(); });
            r = std::move(results[i]);
            results[i].reset();
        }
        consume(i, std::move(*r));
    }
    for (std::thread& t : pool)
        t.join();
}

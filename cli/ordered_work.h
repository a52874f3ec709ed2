// Work on several threads whose results are used in order: work(i) runs for
// i = 0 .. count - 1 on up to `threads` threads, and consume(i, result) runs
// on the calling thread for i = 0, 1, 2 ... as each result is ready, so that
// what the caller prints and writes comes out as if one thread did it all.
// With one thread (or one item) nothing is started: work and consume take
// turns on the calling thread. At most `threads` items are held at once
// (being worked on, done and waiting, or being consumed), and with a budget
// no more of it than it allows. What work or consume throws reaches the
// caller, once every thread has stopped.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The threads a command uses by default: one per core the system reports.
inline unsigned default_thread_count() { return std::max(1u, std::thread::hardware_concurrency()); }

// What each item weighs while it is held (its memory, say), and the most the
// items held at once may weigh together: an item is taken only while it
// stays within the budget with the items held, or alone when none is held,
// however much it weighs. No weights: no budget.
struct WorkBudget {
    std::vector<uint64_t> weights;  // one for each item
    uint64_t most = UINT64_MAX;
};

template <typename Result, typename Work, typename Consume>
void run_in_order(size_t count, unsigned threads, Work work, Consume consume,
                  const WorkBudget& budget = {})
{
    const size_t workers = std::min<size_t>(threads, count);
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i)
            consume(i, work(i));
        return;
    }
    struct Slot {
        std::optional<Result> result;
        std::exception_ptr error;  // what work(i) threw, thrown again to the caller
        bool done = false;
    };
    std::vector<Slot> slots(count);
    std::mutex lock;
    std::condition_variable changed;
    size_t next = 0;      // the next item a worker takes
    size_t consumed = 0;  // items whose consume has returned
    uint64_t held = 0;    // the weight of items consumed .. next - 1
    bool stopping = false;
    auto weight = [&](size_t i) { return budget.weights.empty() ? 0 : budget.weights[i]; };
    auto fits = [&](size_t i) {
        return held == 0 || (held <= budget.most && weight(i) <= budget.most - held);
    };
    // An item is taken only while fewer than `threads` items are being
    // worked on, waiting for the caller or being consumed: results of fast
    // items never pile up behind a slow one (each may hold a whole decoded
    // picture).
    auto worker = [&] {
        for (;;) {
            size_t i;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] {
                    return stopping || next >= count || (next < consumed + threads && fits(next));
                });
                if (stopping || next >= count)
                    return;
                i = next++;
                held += weight(i);
            }
            Slot slot;
            try {
                slot.result.emplace(work(i));
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.done = true;
            std::lock_guard<std::mutex> hold(lock);
            slots[i] = std::move(slot);
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 0; t < workers; ++t)
        pool.emplace_back(worker);
    auto stop = [&] {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        changed.notify_all();
        for (std::thread& t : pool)
            t.join();
    };
    try {
        for (size_t i = 0; i < count; ++i) {
            Slot slot;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return slots[i].done; });
                slot = std::move(slots[i]);
            }
            if (slot.error)
                std::rethrow_exception(slot.error);
            consume(i, std::move(*slot.result));
            {
                std::lock_guard<std::mutex> hold(lock);
                consumed = i + 1;
                held -= weight(i);
            }
            changed.notify_all();
        }
    } catch (...) {
        stop();
        throw;
    }
    stop();
}

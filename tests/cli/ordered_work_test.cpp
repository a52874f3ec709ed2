// run_in_order: results consumed in order on the calling thread whatever
// the number of threads, the items held at once kept within a budget, and
// what a worker or the consumer throws reaching the caller once every
// thread has stopped (the tool turns a bad_alloc into a message, not an
// abort).
#include "cli/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(RunInOrder, ConsumesEveryResultInOrderOnTheCallingThread)
{
    for (unsigned threads : {1u, 2u, 4u, 16u}) {
        std::vector<size_t> seen;
        const std::thread::id caller = std::this_thread::get_id();
        run_in_order<size_t>(
            100, threads, [](size_t i) { return i * i; },
            [&](size_t i, size_t square) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(square, i * i);
                seen.push_back(i);
            });
        ASSERT_EQ(seen.size(), 100u) << threads;
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], i) << threads;
    }
}

TEST(RunInOrder, HoldsNoMoreItemsAtOnceThanTheBudgetAllows)
{
    // Weights around a budget of 100: items that fit two or three at once,
    // and items heavier than the whole budget, which must go alone.
    const std::vector<uint64_t> weights = {60, 40, 30, 30, 30, 250, 10, 90, 10, 120, 5, 5, 5, 5};
    for (unsigned threads : {2u, 4u, 16u}) {
        std::mutex lock;
        uint64_t held = 0, most_held = 0;
        bool over = false;
        std::vector<size_t> seen;
        run_in_order<size_t>(
            weights.size(), threads,
            [&](size_t i) {
                std::lock_guard<std::mutex> hold(lock);
                held += weights[i];
                most_held = std::max(most_held, held);
                over = over || (held > 100 && held != weights[i]);
                return i;
            },
            [&](size_t i, size_t result) {
                EXPECT_EQ(result, i);
                seen.push_back(i);
                std::lock_guard<std::mutex> hold(lock);
                held -= weights[i];
            },
            WorkBudget{weights, 100});
        EXPECT_FALSE(over) << threads << " threads held more than the budget together";
        EXPECT_EQ(most_held, 250u) << threads;
        EXPECT_EQ(seen.size(), weights.size()) << threads;
    }
}

TEST(RunInOrder, WhatWorkThrowsReachesTheCallerAfterTheResultsBeforeIt)
{
    for (unsigned threads : {1u, 3u, 8u}) {
        std::vector<size_t> seen;
        EXPECT_THROW(run_in_order<int>(
                         50, threads,
                         [](size_t i) {
                             if (i == 20)
                                 throw std::bad_alloc();
                             return int(i);
                         },
                         [&](size_t i, int) { seen.push_back(i); }),
                     std::bad_alloc)
            << threads;
        EXPECT_EQ(seen.size(), 20u) << threads;
    }
}

TEST(RunInOrder, WhatConsumeThrowsStopsTheWorkersAndReachesTheCaller)
{
    size_t consumed = 0;
    EXPECT_THROW(run_in_order<int>(
                     1000, 4, [](size_t i) { return int(i); },
                     [&](size_t i, int) {
                         ++consumed;
                         if (i == 3)
                             throw std::runtime_error("disk gone");
                     }),
                 std::runtime_error);
    EXPECT_EQ(consumed, 4u);
}

}  // namespace

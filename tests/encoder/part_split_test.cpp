#include "encoder/part_split.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The cut as the split loop defines it, one byte at a time.
PartEnd reference_end(const Bytes& b, uint32_t pos, bool ips, uint32_t threshold, uint64_t limit)
{
    PartEnd end;
    const auto size = static_cast<uint32_t>(b.size());
    for (uint32_t i = pos;; ++i) {
        const bool zero = b[i] == 0;
        // The byte that triggers the cut still belongs to the part but is not counted in the run.
        // With a threshold of 80, 81 zeros followed by a 5 cut at the 5 with run 81. A limit of 81
        // cuts at offset 82, so without ips a part has at most limit + 2 bytes.
        if ((!ips && end.run > threshold && !zero) || (!ips && i - pos > limit) || i == size - 1) {
            end.index = i;
            return end;
        }
        if (!zero) {
            end.run = 0;
        } else {
            if (end.run == 0)
                end.run_start = i;
            ++end.run;
        }
    }
}

Bytes runs_file(std::mt19937& engine, size_t size)
{
    Bytes b;
    while (b.size() < size) {
        const size_t nonzero = engine() % 200, zeros = engine() % 300;
        for (size_t i = 0; i < nonzero; ++i)
            b.push_back(static_cast<uint8_t>(engine() % 4 == 0 ? 0 : 1 + engine() % 255));
        b.resize(b.size() + zeros, 0);
    }
    b.resize(size);
    return b;
}

TEST(FindPartEnd, CutsWhereTheByteByByteLoopCuts)
{
    std::mt19937 engine(77);
    for (int round = 0; round < 300; ++round) {
        const Bytes file = runs_file(engine, 1 + engine() % 5000);
        const uint32_t threshold = 80 + engine() % 120;
        const uint64_t limit = 81 + engine() % 2000;
        const bool ips = round % 10 == 0;
        for (uint32_t pos = 0; pos < file.size();) {
            const PartEnd got = find_part_end(file.data(), static_cast<uint32_t>(file.size()), pos,
                                              ips, threshold, limit);
            const PartEnd want = reference_end(file, pos, ips, threshold, limit);
            ASSERT_EQ(got.index, want.index) << "round " << round << " pos " << pos;
            ASSERT_EQ(got.run, want.run) << "round " << round << " pos " << pos;
            // A nonzero byte resets run but leaves run_start at its old value, so the start means
            // something only beside a run above 0.
            if (want.run > 0) {
                ASSERT_EQ(got.run_start, want.run_start) << "round " << round << " pos " << pos;
            }
            pos = got.index + 1;
        }
    }
}

}  // namespace

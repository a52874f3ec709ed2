/*
 * Compresses a picture into DXT blocks, with the calling thread and any helper threads working
 * from one shared Job. compress_to_dxt sizes the output first; each thread then runs work, which
 * claims runs of block rows from an atomic counter until none are left. A block row is read as
 * four texture rows, cut into 4 x 4 RGBA blocks and written at an offset computed from its row
 * number, so threads fill separate ranges of the output without a lock.
 */
#include "platform/soil/dxt_encoder.h"

#include <cstring>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

#include <atomic>
#include <new>
#include <system_error>
#include <thread>

namespace soil_standin {
namespace {

// Block rows handed to a thread at a time: enough work to make the shared
// counter cheap, small enough to balance the threads.
constexpr int block_rows_per_task = 8;

// Layouts with 2 or 4 channels end in alpha, those with 1 or 3 have none, so the low bit decides.
// The output size, the block stride and the compressor's alpha argument all depend on this one
// answer.
bool alpha_blocks(int channels) { return (channels & 1) == 0; }

// Texel (x, y) of the 4-row strip as RGBA; grey is repeated into R, G, B.
void to_rgba(const uint8_t* p, int channels, uint8_t* rgba)
{
    switch (channels) {
    case 1:
        rgba[0] = rgba[1] = rgba[2] = p[0];
        rgba[3] = 255;
        break;
    case 2:
        rgba[0] = rgba[1] = rgba[2] = p[0];
        rgba[3] = p[1];
        break;
    case 3:
        rgba[0] = p[0];
        rgba[1] = p[1];
        rgba[2] = p[2];
        rgba[3] = 255;
        break;
    default:
        rgba[0] = p[0];
        rgba[1] = p[1];
        rgba[2] = p[2];
        rgba[3] = p[3];
        break;
    }
}

// Shared by reference between the threads; once they run, only next_task changes.
struct Job {
    const PixelSource* source;
    uint8_t* out;
    int blocks_across;
    int blocks_down;
    size_t block_bytes;
    std::atomic<int> next_task{0};
};

// Compresses block row `by`; `strip` holds 4 texture rows.
void compress_block_row(const Job& job, int by, std::vector<uint8_t>& strip)
{
    const PixelSource& s = *job.source;
    const size_t row_bytes = size_t(s.width) * size_t(s.channels);
    for (int r = 0; r < 4; ++r) {
        // Rows below the picture repeat the last one: with height 6, block row 1 reads rows 4, 5,
        // 5, 5.
        const int y = 4 * by + r < s.height ? 4 * by + r : s.height - 1;
        read_row(s, y, strip.data() + row_bytes * size_t(r));
    }
    uint8_t rgba[64];
    uint8_t* out = job.out + size_t(by) * size_t(job.blocks_across) * job.block_bytes;
    for (int bx = 0; bx < job.blocks_across; ++bx) {
        // The low two bits of i give the column and the next two the row, so i = 6 is column 2 of
        // row 1.
        for (int i = 0; i < 16; ++i) {
            int x = 4 * bx + (i & 3);
            if (x >= s.width)
                x = s.width - 1;
            to_rgba(strip.data() + row_bytes * size_t(i >> 2) + size_t(x) * size_t(s.channels),
                    s.channels, rgba + 4 * i);
        }
        stb_compress_dxt_block(out, rgba, alpha_blocks(s.channels) ? 1 : 0, STB_DXT_NORMAL);
        out += job.block_bytes;
    }
}

void work(Job& job)
{
    std::vector<uint8_t> strip(size_t(job.source->width) * size_t(job.source->channels) * 4);
    for (;;) {
        // Each caller gets a different start. With 20 block rows, 0, 8 and 16 bring work, the last
        // run stopping at 19, and 24 ends the thread.
        const int first = job.next_task.fetch_add(block_rows_per_task);
        if (first >= job.blocks_down)
            return;
        const int last = first + block_rows_per_task < job.blocks_down ? first + block_rows_per_task
                                                                       : job.blocks_down;
        for (int by = first; by < last; ++by)
            compress_block_row(job, by, strip);
    }
}

unsigned thread_count(unsigned asked, int blocks_down)
{
    unsigned n = asked != 0 ? asked : std::thread::hardware_concurrency();
    if (n == 0)
        n = 1;
    // Rounded up, so 20 block rows make 3 tasks; more threads than that would find nothing to do.
    const unsigned tasks = unsigned((blocks_down + block_rows_per_task - 1) / block_rows_per_task);
    return n < tasks ? n : (tasks > 0 ? tasks : 1);
}

}  // namespace

size_t dxt_size(int width, int height, int channels)
{
    const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    return blocks * (alpha_blocks(channels) ? 16 : 8);
}

bool compress_to_dxt(const PixelSource& source, std::vector<uint8_t>& out, unsigned threads)
{
    Job job;
    job.source = &source;
    job.blocks_across = (source.width + 3) / 4;
    job.blocks_down = (source.height + 3) / 4;
    job.block_bytes = alpha_blocks(source.channels) ? 16 : 8;
    try {
        // Must come before any thread starts, as they write through the raw pointer taken next.
        out.resize(dxt_size(source.width, source.height, source.channels));
        job.out = out.data();
        std::vector<std::thread> helpers;
        const unsigned n = thread_count(threads, job.blocks_down);
        // Counts from 1 because the calling thread is one of the n.
        for (unsigned i = 1; i < n; ++i) {
            try {
                helpers.emplace_back(work, std::ref(job));
            } catch (const std::system_error&) {
                break;  // fewer helpers: the calling thread still does all the rest
            }
        }
        work(job);
        // The helpers use job and source by reference, so they must finish before this function
        // returns.
        for (auto& t : helpers)
            t.join();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace soil_standin

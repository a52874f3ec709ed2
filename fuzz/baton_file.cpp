// Baton files come from the user's disk: any bytes must read to a result code
// without a fault, and a file that reads must write back to bytes that read
// to the same nickname and records.
#include "riddle/baton_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool same_text(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

bool same_file(const BatonFile& a, const BatonFile& b)
{
    if (a.count != b.count || a.year != b.year || !same_text(a.nickname, b.nickname))
        return false;
    for (uint32_t i = 0; i < a.count; ++i) {
        const BatonRecord& x = a.records[i];
        const BatonRecord& y = b.records[i];
        if (!same_text(x.product, y.product) || !same_text(x.question, y.question) ||
            !same_text(x.author, y.author) || !same_text(x.answer, y.answer) ||
            std::memcmp(&x.when, &y.when, sizeof x.when) != 0)
            return false;
    }
    return true;
}

void check_round_trip(const BatonFile& first)
{
    char* written = nullptr;
    size_t written_size = 0;
    FILE* out = open_memstream(&written, &written_size);
    baton_file_write(out, &first);
    std::fclose(out);

    FILE* in = fmemopen(written, written_size, "rb");
    BatonFile second{};
    if (baton_file_read(in, &second) != 0 || !same_file(first, second))
        std::abort();
    std::fclose(in);
    baton_file_free(&second);
    std::free(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;  // fmemopen refuses an empty buffer
    FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!in)
        return 0;
    BatonFile file{};
    const int result = baton_file_read(in, &file);
    std::fclose(in);
    if (result == 0) {
        check_round_trip(file);
        baton_file_free(&file);
    } else if (file.nickname || file.records || file.count) {
        std::abort();  // a refused file owns nothing
    }
    return 0;
}

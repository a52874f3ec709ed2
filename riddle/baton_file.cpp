#include "riddle/baton_file.h"

#include "engine/key_stream.h"
#include "shared/little_endian.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr size_t time_size = 16;  // eight 16-bit members
constexpr uint8_t record_marker = 1;
constexpr uint8_t end_marker = 0;

bool read_exact(FILE* stream, uint8_t* data, size_t count)
{
    return std::fread(data, 1, count, stream) == count;
}

// Whether `length` more bytes can still be in the stream. A stream that
// cannot tell its size (a pipe, or a position ftell cannot hold) gets the
// benefit of the doubt: its text is then read in chunks, so memory still
// grows only with bytes that really arrive.
bool may_hold(FILE* stream, uint32_t length)
{
    const long here = std::ftell(stream);
    fpos_t saved;
    if (here < 0 || std::fgetpos(stream, &saved) != 0)
        return true;
    if (std::fseek(stream, 0, SEEK_END) != 0)
        return true;
    const long end = std::ftell(stream);
    if (std::fsetpos(stream, &saved) != 0)
        return false;  // the stream lost its place: nothing more can be read from it
    if (end < here)
        return true;
    return static_cast<unsigned long>(end - here) >= length;
}

// Reads `length` bytes into a new heap text with a NUL after them. The buffer
// grows by at most a chunk ahead of the bytes actually read.
char* read_text_bytes(FILE* stream, uint32_t length)
{
    constexpr size_t chunk = 64 * 1024;
    if (length > SIZE_MAX - 1)
        return nullptr;
    char* text = nullptr;
    size_t done = 0;
    while (true) {
        const size_t step = length - done < chunk ? length - done : chunk;
        char* grown = static_cast<char*>(std::realloc(text, done + step + 1));
        if (!grown) {
            std::free(text);
            return nullptr;
        }
        text = grown;
        if (std::fread(text + done, 1, step, stream) != step) {
            std::free(text);
            return nullptr;
        }
        done += step;
        if (done == length)
            break;
    }
    text[length] = '\0';
    return text;
}

void decode_time(const uint8_t* p, BatonTime* when)
{
    uint16_t* members[8] = {&when->wYear, &when->wMonth,  &when->wDayOfWeek, &when->wDay,
                            &when->wHour, &when->wMinute, &when->wSecond,    &when->wMilliseconds};
    for (int i = 0; i < 8; ++i)
        *members[i] = read_u16le(p + 2 * i);
}

void encode_time(const BatonTime& when, uint8_t* p)
{
    write_u16le(p + 0, when.wYear);
    write_u16le(p + 2, when.wMonth);
    write_u16le(p + 4, when.wDayOfWeek);
    write_u16le(p + 6, when.wDay);
    write_u16le(p + 8, when.wHour);
    write_u16le(p + 10, when.wMinute);
    write_u16le(p + 12, when.wSecond);
    write_u16le(p + 14, when.wMilliseconds);
}

char* copy_text(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

void free_records(std::vector<BatonRecord>& records)
{
    for (BatonRecord& record : records)
        baton_record_free(&record);
    records.clear();
}

// Reads the record list up to its end marker, or up to the end of the file
// right where a marker would be. False when a record is cut short or lies.
bool read_records(FILE* stream, std::vector<BatonRecord>& records)
{
    while (true) {
        uint8_t marker;
        if (!read_exact(stream, &marker, 1))
            return true;
        if (decipher_byte(marker) == end_marker)
            return true;
        BatonRecord record;
        if (!baton_record_read(stream, &record)) {
            free_records(records);
            return false;
        }
        // The vector would throw when memory runs out; this code is called
        // from dialog procedures, which no exception may cross.
        try {
            records.push_back(record);
        } catch (const std::bad_alloc&) {
            baton_record_free(&record);
            free_records(records);
            return false;
        }
    }
}

}  // namespace

char* baton_text_read(FILE* stream)
{
    uint8_t raw[4];
    if (!read_exact(stream, raw, sizeof raw))
        return nullptr;
    decipher_bytes(raw, sizeof raw);
    const uint32_t length = read_u32le(raw);
    if (!may_hold(stream, length))
        return nullptr;
    char* text = read_text_bytes(stream, length);
    if (!text)
        return nullptr;
    decipher_bytes(reinterpret_cast<uint8_t*>(text), length);
    // A NUL inside would cut the text short when it is written again.
    if (std::memchr(text, '\0', length)) {
        std::free(text);
        return nullptr;
    }
    return text;
}

void baton_text_write(FILE* stream, const char* text)
{
    const size_t length = std::strlen(text);
    uint8_t raw[4];
    write_u32le(raw, static_cast<uint32_t>(length));
    encipher_bytes(raw, sizeof raw);
    std::fwrite(raw, 1, sizeof raw, stream);

    // The private copy goes through a small buffer, piece by piece: the
    // stream position carries over, so this equals one run over the text.
    uint8_t piece[256];
    for (size_t done = 0; done < length;) {
        const size_t step = length - done < sizeof piece ? length - done : sizeof piece;
        std::memcpy(piece, text + done, step);
        encipher_bytes(piece, static_cast<uint32_t>(step));
        std::fwrite(piece, 1, step, stream);
        done += step;
    }
}

bool baton_record_read(FILE* stream, BatonRecord* record)
{
    *record = BatonRecord{};
    char** texts[4] = {&record->product, &record->question, &record->author, &record->answer};
    for (char** text : texts) {
        *text = baton_text_read(stream);
        if (!*text) {
            baton_record_free(record);
            return false;
        }
    }
    uint8_t raw[time_size];
    if (!read_exact(stream, raw, sizeof raw)) {
        baton_record_free(record);
        return false;
    }
    decipher_bytes(raw, sizeof raw);
    decode_time(raw, &record->when);
    return true;
}

void baton_record_write(FILE* stream, const BatonRecord* record)
{
    baton_text_write(stream, record->product);
    baton_text_write(stream, record->question);
    baton_text_write(stream, record->author);
    baton_text_write(stream, record->answer);
    uint8_t raw[time_size];
    encode_time(record->when, raw);
    encipher_bytes(raw, sizeof raw);
    std::fwrite(raw, 1, sizeof raw, stream);
}

BatonRecord baton_record_make(const char* product, const char* question, const char* author,
                              const char* answer, const BatonTime& when)
{
    BatonRecord record{};
    record.product = copy_text(product);
    record.question = copy_text(question);
    record.author = copy_text(author);
    record.answer = copy_text(answer);
    record.when = when;
    if (!record.product || !record.question || !record.author || !record.answer)
        baton_record_free(&record);
    return record;
}

void baton_record_free(BatonRecord* record)
{
    std::free(record->product);
    std::free(record->question);
    std::free(record->author);
    std::free(record->answer);
    record->product = record->question = record->author = record->answer = nullptr;
}

int baton_file_read(FILE* stream, BatonFile* file)
{
    file->nickname = nullptr;
    file->records = nullptr;
    file->count = 0;
    if (!read_exact(stream, file->magic, sizeof file->magic) ||
        std::memcmp(file->magic, baton_magic, sizeof baton_magic) != 0)
        return -4;

    key_stream_seed_home();
    uint8_t raw[2];
    if (!read_exact(stream, raw, sizeof raw))
        return -4;
    decipher_bytes(raw, sizeof raw);
    file->year = read_u16le(raw);
    if (file->year >= 2013 && file->year <= 2019)
        return -1;
    if (file->year != baton_year)
        return -3;

    char* nickname = baton_text_read(stream);
    if (!nickname)
        return -4;
    std::vector<BatonRecord> records;
    if (!read_records(stream, records)) {
        std::free(nickname);
        return -4;
    }
    if (!records.empty()) {
        file->records =
            static_cast<BatonRecord*>(std::malloc(records.size() * sizeof(BatonRecord)));
        if (!file->records) {
            free_records(records);
            std::free(nickname);
            return -4;
        }
        std::memcpy(file->records, records.data(), records.size() * sizeof(BatonRecord));
    }
    file->nickname = nickname;
    file->count = static_cast<uint32_t>(records.size());
    return 0;
}

void baton_file_write(FILE* stream, const BatonFile* file)
{
    std::fwrite(file->magic, 1, sizeof file->magic, stream);
    key_stream_seed_home();
    uint8_t raw[2];
    write_u16le(raw, file->year);
    encipher_bytes(raw, sizeof raw);
    std::fwrite(raw, 1, sizeof raw, stream);
    baton_text_write(stream, file->nickname ? file->nickname : "");
    for (uint32_t i = 0; i < file->count; ++i) {
        const uint8_t marker = encipher_byte(record_marker);
        std::fwrite(&marker, 1, 1, stream);
        baton_record_write(stream, &file->records[i]);
    }
    const uint8_t end = encipher_byte(end_marker);
    std::fwrite(&end, 1, 1, stream);
}

bool baton_file_append(BatonFile* file, const char* product, const char* question,
                       const char* author, const char* answer, const BatonTime& when)
{
    if (file->count == UINT32_MAX || file->count >= SIZE_MAX / sizeof(BatonRecord))
        return false;
    BatonRecord record = baton_record_make(product, question, author, answer, when);
    if (!record.product)
        return false;
    BatonRecord* grown = static_cast<BatonRecord*>(
        std::realloc(file->records, (file->count + size_t{1}) * sizeof(BatonRecord)));
    if (!grown) {
        baton_record_free(&record);
        return false;
    }
    file->records = grown;
    file->records[file->count] = record;
    ++file->count;
    return true;
}

void baton_file_free(BatonFile* file)
{
    std::free(file->nickname);
    file->nickname = nullptr;
    for (uint32_t i = 0; i < file->count; ++i)
        baton_record_free(&file->records[i]);
    std::free(file->records);
    file->records = nullptr;
    file->count = 0;
}

// Test helpers: baton files laid out by hand, byte by byte, and enciphered as
// one run from offset 5, independently of the reader and writer under test.
#pragma once

#include "engine/key_stream.h"
#include "riddle/baton_file.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class PlainBaton {
public:
    PlainBaton& raw(const std::string& bytes)
    {
        plain_.insert(plain_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    PlainBaton& u8(uint8_t v)
    {
        plain_.push_back(v);
        return *this;
    }
    PlainBaton& u16(uint16_t v)
    {
        return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8));
    }
    PlainBaton& u32(uint32_t v)
    {
        return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16));
    }
    PlainBaton& text(const std::string& t) { return u32(static_cast<uint32_t>(t.size())).raw(t); }
    PlainBaton& time(const BatonTime& w)
    {
        return u16(w.wYear)
            .u16(w.wMonth)
            .u16(w.wDayOfWeek)
            .u16(w.wDay)
            .u16(w.wHour)
            .u16(w.wMinute)
            .u16(w.wSecond)
            .u16(w.wMilliseconds);
    }
    // Magic, year and nickname.
    PlainBaton& head(const std::string& nickname, uint16_t year = 2012)
    {
        return raw("KR404").u16(year).text(nickname);
    }
    PlainBaton& record(const std::string& product, const std::string& question,
                       const std::string& author, const std::string& answer, const BatonTime& when,
                       uint8_t marker = 1)
    {
        return u8(marker).text(product).text(question).text(author).text(answer).time(when);
    }
    size_t size() const { return plain_.size(); }
    const Bytes& plain() const { return plain_; }

    // The file as it lies on disk: everything after the magic enciphered
    // with one home-key run.
    Bytes enciphered() const
    {
        Bytes file = plain_;
        key_stream_seed_home();
        if (file.size() > 5)
            encipher_bytes(file.data() + 5, static_cast<uint32_t>(file.size() - 5));
        return file;
    }

private:
    Bytes plain_;
};

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// A temporary binary stream holding `bytes`, positioned at its start.
inline FileHandle stream_of(const Bytes& bytes)
{
    FileHandle f(std::tmpfile());
    if (f) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f.get());
        std::rewind(f.get());
    }
    return f;
}

inline Bytes contents_of(FILE* f)
{
    Bytes bytes;
    std::rewind(f);
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    return bytes;
}

// What baton_file_write makes of `file`.
inline Bytes written(const BatonFile& file)
{
    FileHandle f(std::tmpfile());
    baton_file_write(f.get(), &file);
    std::fflush(f.get());
    return contents_of(f.get());
}

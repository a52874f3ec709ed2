// The baton file: a player's score file for the riddles, a nickname and one
// record per riddle solved. Layout, little-endian, no padding:
//   0   5  magic 'K' 'R' '4' '0' '4', plain
//   5   2  year, 2012 in a valid file          \  every byte from offset 5 on is
//   7   4  nickname length L                    |  enciphered by one key stream,
//  11   L  nickname bytes, no terminator        |  seeded with the home key once:
//   then per record: marker (1; any non-zero    |  the byte at offset 5 + k meets
//   when read), product, question, author,      |  stream position k
//   answer (each a 4-byte length + bytes), the  |
//   16-byte date-time; then an end marker 0    /
// Ownership: a BatonFile owns its nickname and its record array, each record
// owns its four texts; all of them come from malloc. Every operation that
// stores a text stores its own copy. Streams are opened by the caller, in
// binary mode; these functions re-seed the process-wide key stream.
#pragma once

#include <cstdint>
#include <cstdio>

// A local date and time, member for member the Win32 SYSTEMTIME, in the order
// the file stores them.
struct BatonTime {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

struct BatonRecord {
    char* product;  // the riddle's key, "KR404 Gravulon" for ours
    char* question;
    char* author;
    char* answer;    // as the player typed it
    BatonTime when;  // local time of the award
};

struct BatonFile {
    uint8_t magic[5];
    uint16_t year;
    char* nickname;        // nullptr when none was read
    BatonRecord* records;  // count elements, nullptr when count is 0
    uint32_t count;
};

constexpr uint8_t baton_magic[5] = {'K', 'R', '4', '0', '4'};
constexpr uint16_t baton_year = 2012;

// Reads a deciphered 4-byte length and that many deciphered bytes. Returns the
// text (caller frees it with free()), or nullptr when the length reaches past
// the end of the stream, the stream ends early, the text holds a NUL byte, or
// memory runs out. A lying length is refused before anything is allocated.
char* baton_text_read(FILE* stream);
// Writes the enciphered length of `text` and its enciphered bytes (taken from
// a private copy: `text` is not changed).
void baton_text_write(FILE* stream, const char* text);

// Reads the four texts and the date-time of one record. Returns false when the
// stream is cut short or lies; `record` then owns nothing.
bool baton_record_read(FILE* stream, BatonRecord* record);
void baton_record_write(FILE* stream, const BatonRecord* record);

// A record holding fresh copies of the texts. When memory runs out every text
// is nullptr and nothing is held.
BatonRecord baton_record_make(const char* product, const char* question, const char* author,
                              const char* answer, const BatonTime& when);
// Releases the four texts and leaves them nullptr.
void baton_record_free(BatonRecord* record);

// Reads a whole file into `file` (whatever `file` held is overwritten, not
// freed). Results:
//    0  read; `file` owns its nickname and records
//   -1  year 2013 to 2019, a file of a later version; magic and year filled
//   -3  any other year than 2012, a tampered file; magic and year filled
//   -4  not a baton file: the magic is wrong, or the file is cut short or
//       lies about a length before its record list ends cleanly
// On every result other than 0, `file` owns nothing. A file that ends right
// after a record, without its end marker, reads with the records so far.
int baton_file_read(FILE* stream, BatonFile* file);
// Writes the whole file; write errors show in ferror(stream).
void baton_file_write(FILE* stream, const BatonFile* file);

// Adds a record made from copies of the arguments at the end. Returns false,
// leaving `file` unchanged, when memory runs out.
bool baton_file_append(BatonFile* file, const char* product, const char* question,
                       const char* author, const char* answer, const BatonTime& when);
// Releases the nickname, the records' texts and the record array; afterwards
// nickname and records are nullptr and count is 0.
void baton_file_free(BatonFile* file);

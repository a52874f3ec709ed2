/*
 * Checks the arguments of the baton command, reads the whole file into a BatonFile and only then
 * prints, so a refused file leaves no partial listing. Each text from the file passes through
 * shown() on its way to printf, while the reader's result code picks the refusal line and the exit
 * status.
 */
#include "cli/command_baton.h"

#include "cli/system_reason.h"
#include "cli/tool_output.h"
#include "cli/translation.h"
#include "riddle/baton_file.h"
#include "shared/file_handle.h"
#include "shared/text_encoding.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// A baton file's texts as UTF-8 for a terminal. The file is outside data:
// control bytes are shown as \xNN so that they cannot drive the terminal.
std::string shown(const char* cp1252)
{
    std::string text;
    // Four characters and the terminating null: byte 0x1B becomes \x1B.
    char escape[5];
    for (const char* p = cp1252; *p; ++p) {
        // Where char is signed, 0xE9 would be -23, pass the test below 0x20 and be escaped as a
        // control byte.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            text += escape;
        } else {
            text += static_cast<char>(c);
        }
    }
    // Converted last: the escapes are plain ASCII, which reads the same in both encodings.
    return cp1252_to_utf8(text);
}

// Why a baton file was refused, in the user's language: in French the
// riddle's own texts.
const char* refusal_text(int result)
{
    switch (result) {
    case -1: return tr("This program only supports baton files of the year 2012");
    case -3: return tr("You tried to hack the file, unfortunately it failed...");
    case -4: return tr("This file is not a ZED KR404 baton file...");
    // Any other nonzero result, -2 included, ends here.
    default: return tr("The baton file cannot be read");
    }
}

void print_record(unsigned number, const BatonRecord& r)
{
    const BatonTime& w = r.when;
    std::printf("record %u\n", number);
    // The temporary string from shown() lives until printf returns, so its c_str() stays valid for
    // the call.
    std::printf("  product: %s\n", shown(r.product).c_str());
    std::printf("  question: %s\n", shown(r.question).c_str());
    std::printf("  author: %s\n", shown(r.author).c_str());
    std::printf("  answer: %s\n", shown(r.answer).c_str());
    std::printf("  when: %04u-%02u-%02u %02u:%02u:%02u.%03u\n", w.wYear, w.wMonth, w.wDay, w.wHour,
                w.wMinute, w.wSecond, w.wMilliseconds);
}

}  // namespace

void print_baton_help(FILE* out)
{
    print_help_text(
        out, tr_help("Usage: gravulon baton FILE\n\n"
                     "Shows the nickname and every record (product, question, author, answer,\n"
                     "date and time) of a baton file. Exit status 1 when the file is refused.\n"));
}

int run_baton(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_baton_help(stdout);
        return exit_ok;
    }
    // A leading dash is refused as an unknown option, so a file named -x has to be given as ./-x.
    if (argc != 2 || argv[1][0] == '-') {
        print_error(filled(tr("baton takes one file; try '%s baton --help'"), {tool_name}));
        return exit_usage;
    }
    FileHandle stream(std::fopen(argv[1], "rb"));
    if (!stream) {
        print_error(filled(tr("cannot open %s: %s"), {argv[1], system_reason(errno)}));
        return exit_usage;
    }
    BatonFile file{};
    const int result = baton_file_read(stream.get(), &file);
    if (result != 0) {
        print_line(refusal_text(result));
        return exit_failed;
    }
    std::printf("nickname: %s\n", shown(file.nickname).c_str());
    std::printf("records: %u\n", file.count);
    // Records are stored from 0 but shown from 1.
    for (uint32_t i = 0; i < file.count; ++i)
        print_record(i + 1, file.records[i]);
    // Comes after the loop, which still reads file.records.
    baton_file_free(&file);
    return exit_ok;
}

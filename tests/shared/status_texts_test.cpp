// The status texts, held once: the result lines built from them, their
// UTF-8 form, and the web page's copy, which must say the same words.
#include "shared/status_texts.h"
#include "shared/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Takes ownership of a text allocated with malloc: the string is copied out before the pointer
// frees it on return. A null result becomes "(null)", which fails the comparison instead of
// building a string from a null pointer.
std::string taken(char* heap_text)
{
    std::unique_ptr<char, decltype(&std::free)> owned(heap_text, &std::free);
    return owned ? owned.get() : "(null)";
}

TEST(StatusTexts, ResultLinesAreTheProgramsWordsWithNoSingular)
{
    // A null name selects the clipboard wording. The flag changes the line only when the count is
    // 0: true gives the "Echec" text, false the one that mentions encryption. A count of 1 keeps
    // the plural.
    struct Case {
        std::string text;
        const char* expected;
    } const cases[] = {
        {taken(extraction_status_text(3, false, "photo.png")),
         "3 fichier(s) extraits depuis photo.png"},
        {taken(extraction_status_text(1, true, "pic.bmp")), "1 fichier(s) extraits depuis pic.bmp"},
        {taken(extraction_status_text(2, false, nullptr)),
         "2 fichier(s) extraits depuis le presse papier"},
        {taken(extraction_status_text(0, true, "pic.bmp")), "Echec : Aucuns fichiers trouv\xE9 =("},
        {taken(extraction_status_text(0, false, nullptr)),
         "Aucuns fichiers trouv\xE9 =( ou alors ils sont crypt\xE9s"},
        {taken(extraction_set_status_text(5, false, 2)), "5 fichier(s) extraits depuis 2 images"},
        {taken(extraction_set_status_text(0, true, 2)), "Echec : Aucuns fichiers trouv\xE9 =("},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(TextEncoding, Cp1252BecomesUtf8AndUtf8IsKept)
{
    // \x80 is the euro sign, U+20AC, three bytes in UTF-8. \x81 has no character in Windows-1252
    // and becomes the replacement character U+FFFD.
    EXPECT_EQ(cp1252_to_utf8("trouv\xE9 \x80 \x9F \x81"),
              "trouv\xC3\xA9 \xE2\x82\xAC \xC5\xB8 \xEF\xBF\xBD");
    EXPECT_EQ(as_utf8("r\xC3\xA9sum\xC3\xA9"), "r\xC3\xA9sum\xC3\xA9");
    // \xE9 would open a three-byte UTF-8 sequence, but the s after it cannot continue one, so the
    // text is taken as Windows-1252 and converted.
    EXPECT_EQ(as_utf8("r\xE9sum\xE9"), "r\xC3\xA9sum\xC3\xA9");
    // In turn: an overlong slash, the surrogate U+D800, U+110000 just past the last code point,
    // and a sequence cut short.
    for (const char* invalid : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
        EXPECT_FALSE(is_valid_utf8(invalid)) << invalid;
}

// key -> text of the page's `status` object, JavaScript escapes undone.
std::map<std::string, std::string> page_status_texts(const std::string& script)
{
    std::map<std::string, std::string> texts;
    // An entry must fill one line in single quotes. The body takes a backslash together with the
    // character after it, so \' does not end the text; dropping the backslash afterwards leaves
    // the bare quote.
    const std::regex entry(R"(^\s+(\w+): '((?:[^'\\]|\\.)*)',?$)");
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, entry))
            texts[m[1]] = std::regex_replace(m[2].str(), std::regex(R"(\\(.))"), "$1");
    }
    return texts;
}

TEST(StatusTexts, TheWebPageSaysTheSameWords)
{
    std::ifstream in(std::string(std::getenv("GRAVULON_SOURCE_DIR")) + "/web/status_texts.js");
    std::stringstream script;
    script << in.rdbuf();
    // A script that could not be opened reads as empty and stops the test here.
    ASSERT_FALSE(script.str().empty());
    const std::map<std::string, std::string> page = page_status_texts(script.str());
    using namespace status_texts;
    // Keys are the page's own names, so a status added to the page needs a line here too.
    const std::map<std::string, const char*> program = {
        {"readingFile", reading_file},
        {"notAPicture", not_a_picture},
        {"noColours", no_colours},
        {"readingPicture", reading_picture},
        {"noClipboardPicture", no_clipboard_picture},
        {"clipboardUnreadable", clipboard_unreadable},
        {"clipboardNotConvertible", clipboard_not_convertible},
        {"convertingPixels", converting_pixels},
        {"extractingClipboard", extracting_clipboard},
        {"extractionStarts", extraction_starts},
        {"outOfMemory", out_of_memory},
        {"noneWithPassword", none_with_password},
        {"noneWithoutPassword", none_without_password},
    };
    // The key is checked first because at() throws on an unknown one.
    for (const auto& [key, text] : page) {
        ASSERT_TRUE(program.count(key)) << "the page has a status text the table lacks: " << key;
        EXPECT_EQ(text, cp1252_to_utf8(program.at(key))) << key;
    }
    // Each page key was found in the table, so equal sizes mean that neither side has a text the
    // other lacks.
    EXPECT_EQ(page.size(), program.size());
    // The result line's pieces, which the page joins itself.
    for (const char* piece : {extracted_from, extracted_from_clipboard})
        EXPECT_NE(script.str().find("'" + cp1252_to_utf8(piece) + "'"), std::string::npos) << piece;
}

}  // namespace

// What the open dialog's buffer becomes: one path, or a folder and its names
// joined into paths, whatever the buffer holds past the list's end.
#include "app/picture_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SelectionCase {
    const char* name;
    std::string buffer;  // as the dialog leaves it, zeros included
    std::vector<std::string> paths;
};

using namespace std::string_literals;

const SelectionCase selection_cases[] = {
    {"OnePicture", "C:\\pics\\a.png\0\0"s, {"C:\\pics\\a.png"}},
    {"ThreeInAFolder",
     "C:\\pics\0poem1.png\0poem0.png\0b.bmp\0\0"s,
     {"C:\\pics\\poem1.png", "C:\\pics\\poem0.png", "C:\\pics\\b.bmp"}},
    {"TwoAtADrivesRoot", "C:\\\0a.png\0b.png\0\0"s, {"C:\\a.png", "C:\\b.png"}},
    {"NamesWithSpacesAndAccents",
     "Z:\\home\\l\xE9o\0mon image.png\0\xE9t\xE9.png\0\0"s,
     {"Z:\\home\\l\xE9o\\mon image.png", "Z:\\home\\l\xE9o\\\xE9t\xE9.png"}},
    {"LeftoversAfterTheEndAreIgnored", "C:\\a.png\0\0old\\b.png\0\0"s, {"C:\\a.png"}},
    {"Nothing", "\0\0"s, {}},
    // A list cut by the buffer's end keeps the names that end inside it.
    {"CutShort", "C:\\pics\0a.png\0b.pn"s, {"C:\\pics\\a.png"}},
};

class PictureSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(PictureSelection, GivesEveryChosenPicturesFullPath)
{
    const SelectionCase& c = GetParam();
    EXPECT_EQ(chosen_paths(c.buffer.data(), c.buffer.size()), c.paths);
}

// The wide dialog's buffer reads the same way, every character kept.
TEST(WidePictureSelection, GivesEveryChosenPicturesFullPath)
{
    const std::wstring buffer = L"C:\\\u0395\u03BB\0\u65E5\u672C.png\0b.png\0\0"s;
    EXPECT_EQ(chosen_paths(buffer.data(), buffer.size()),
              (std::vector<std::wstring>{L"C:\\\u0395\u03BB\\\u65E5\u672C.png",
                                         L"C:\\\u0395\u03BB\\b.png"}));
    const std::wstring one = L"C:\\a.png\0\0"s;
    EXPECT_EQ(chosen_paths(one.data(), one.size()), std::vector<std::wstring>{L"C:\\a.png"});
}

INSTANTIATE_TEST_SUITE_P(Buffers, PictureSelection, ::testing::ValuesIn(selection_cases),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

/*
 * Checks which rects scan_rects finds in a picture of 3-byte pixels, in what order, and what it
 * logs. The tests paint a TestPicture from RectSpecs, scan it into a FoundRectList and compare
 * positions, bytes or captured log text. The last test repeats this on 1500 random pictures, with
 * plain_scan as a slow reference that visits pixel after pixel. A found rect's column counts bytes
 * within its row, so positions_of divides it by 3 to get pixels.
 */
#include "engine/rect_scanner.h"

#include "tests/engine/log_capture.h"
#include "tests/engine/rect_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Placed {
    uint32_t x;
    uint32_t y;
};

// Keeps the list's order, and the tests compare whole vectors, so a rect listed in the wrong place
// fails them just as a missing one does.
std::vector<Placed> positions_of(const FoundRectList& list)
{
    std::vector<Placed> out;
    for (uint32_t i = 0; i < list.size(); ++i)
        out.push_back({list[i].column / 3, list[i].row});
    return out;
}

bool operator==(const Placed& a, const Placed& b) { return a.x == b.x && a.y == b.y; }

std::vector<Placed> scan_positions(const TestPicture& picture)
{
    LogCapture quiet;
    FoundRectList list;
    scan_rects(picture.data(), picture.width(), picture.height(), list);
    return positions_of(list);
}

TEST(ScanRects, LogsAFoundRectAsInTheExample)
{
    TestPicture picture(100, 40);
    RectSpec spec;
    spec.name = "song.xm";
    spec.width = 40;
    spec.height = 30;
    spec.payload.assign(900, 0x11);
    spec.stub_size = 3;
    spec.flags = 0x1002;
    spec.params = 1;
    // Pixel (10, 2) of a picture 100 wide starts at byte (2 * 100 + 10) * 3 = 630, the 0x276 in
    // the log; the pair after it is byte column 30 and row 2.
    picture.place(spec, 10, 2);

    LogCapture log;
    FoundRectList list;
    EXPECT_EQ(scan_rects(picture.data(), 100, 40, list), 1u);
    EXPECT_EQ(log.text(),
              "Found magic at 0x276 (30;2)\n"
              " Filename : song.xm\n"
              " Rect Dimensions 40x30\n"
              " Size of the file : 900\n"
              " Stub added size : 3\n"
              " Flags : PARTED_FILE VERSION_1\n"
              " Params : 0x1\n"
              " Part number : 1\n");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].column, 30u);
    EXPECT_EQ(list[0].row, 2u);
    EXPECT_EQ(list[0].bytes, rect_stream(spec));
}

TEST(ScanRects, NamesEveryFlagInLogOrderAndTheWholeParams)
{
    TestPicture picture(40, 10);
    RectSpec spec;
    spec.name = std::string(42, 'n');  // no terminator: used whole
    spec.flags = 0xFFFF;
    // The params line shows all 32 bits, while the part number is the low half alone: 0xABCD0007
    // gives 7.
    spec.params = 0xABCD0007;
    picture.place(spec, 0, 0);
    LogCapture log;
    FoundRectList list;
    scan_rects(picture.data(), 40, 10, list);
    EXPECT_EQ(log.text(),
              "Found magic at 0x0 (0;0)\n"
              " Filename : " +
                  std::string(42, 'n') +
                  "\n"
                  " Rect Dimensions 32x4\n"
                  " Size of the file : 0\n"
                  " Stub added size : 0\n"
                  " Flags : CRYPTED KR404_CRYPTED EXECUTABLE FORCE KNOW_HEADER PARTED_FILE "
                  "HIDED PATCH VERSION_1\n"
                  " Params : 0xabcd0007\n"
                  " Part number : 7\n");
}

TEST(ScanRects, APictureWithoutRectsLogsNothing)
{
    TestPicture picture(64, 64, 0xFF);
    LogCapture log;
    EXPECT_TRUE(scan_positions(picture).empty());
    EXPECT_EQ(log.text(), "");
}

// Position and dimensions are in pixels, whereas data_offset and file_size are in bytes of the
// rect's own stream.
struct ScanCase {
    const char* what;
    uint32_t picture_width;
    uint32_t picture_height;
    uint32_t x;
    uint32_t y;
    uint32_t rect_width;
    uint32_t rect_height;
    uint32_t data_offset;
    uint32_t file_size;
    bool found;
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.what; }

class ScanOneRect : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanOneRect, FindsItOnlyWhenItQualifies)
{
    const ScanCase c = GetParam();
    TestPicture picture(c.picture_width, c.picture_height);
    RectSpec spec;
    spec.width = c.rect_width;
    spec.height = c.rect_height;
    spec.data_offset = c.data_offset;
    // Lets the header claim file_size although the spec has no payload to match it.
    spec.override_file_size = true;
    spec.file_size = c.file_size;
    // Only the header decides; the rect's other bytes are the background.
    std::vector<uint8_t> header(80);
    encode_rect_header(make_header(spec), header.data());
    picture.put((c.y * c.picture_width + c.x) * 3, header);
    const auto found = scan_positions(picture);
    if (c.found)
        EXPECT_EQ(found, (std::vector<Placed>{{c.x, c.y}})) << c.what;
    else
        EXPECT_TRUE(found.empty()) << c.what;
}

// Several cases sit on either side of a limit. A 32 x 4 rect has 384 bytes, so offset 80 plus 304
// just fits and 305 does not; 26 x 1 pixels give 78 bytes, too few for the 80-byte header, while
// 27 x 1 give 81. At x 18 a width of 32 ends exactly at the picture's 50. The offset 0xFFFFFFF0
// plus 0x20 is 0x10 in 32 bits, which a wrapping check would accept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanOneRect,
    ::testing::Values(
        ScanCase{"smallest picture that scans", 31, 3, 0, 0, 31, 3, 80, 0, true},
        ScanCase{"30 pixels wide is too narrow", 30, 3, 0, 0, 30, 3, 80, 0, false},
        ScanCase{"2 rows is too low", 31, 2, 0, 0, 31, 2, 80, 0, false},
        ScanCase{"touches the right and bottom edges", 50, 10, 18, 6, 32, 4, 80, 0, true},
        ScanCase{"one pixel too wide", 50, 10, 18, 6, 33, 4, 80, 0, false},
        ScanCase{"one row too high", 50, 10, 18, 6, 32, 5, 80, 0, false},
        ScanCase{"column 0 of a lower row", 50, 10, 0, 3, 32, 4, 80, 0, true},
        ScanCase{"payload ends at the stream's end", 40, 10, 1, 1, 32, 4, 80, 304, true},
        ScanCase{"payload one byte past the end", 40, 10, 1, 1, 32, 4, 80, 305, false},
        ScanCase{"offset plus size wraps 32 bits", 40, 10, 1, 1, 32, 4, 0xFFFFFFF0u, 0x20, false},
        ScanCase{"fewer than 80 bytes", 40, 10, 0, 0, 26, 1, 0, 0, false},
        ScanCase{"27 x 1 pixels hold 81 bytes", 40, 10, 0, 0, 27, 1, 80, 1, true},
        ScanCase{"zero width", 40, 10, 0, 0, 0, 1, 0, 0, false},
        ScanCase{"width times height wraps 32 bits", 40, 10, 0, 0, 0x80000000u, 2, 80, 0, false}));

// Rows are 120 bytes here, so the stream goes in at byte 121 or 122. A search byte by byte, rather
// than in steps of 3, would report it.
TEST(ScanRects, IgnoresAMagicThatDoesNotStartAPixel)
{
    for (uint32_t shift : {1u, 2u}) {
        TestPicture picture(40, 10);
        picture.put(3 * 40 + shift, rect_stream(RectSpec{}));
        EXPECT_TRUE(scan_positions(picture).empty()) << shift;
    }
}

// The outer rect covers columns 5 to 64 and rows 2 to 11. The inner one starts in row 4, so the
// outer header in row 2 stays whole.
TEST(ScanRects, IgnoresAMagicInsideARectAlreadyFound)
{
    TestPicture picture(80, 20);
    RectSpec outer;
    outer.width = 60;
    outer.height = 10;
    picture.place(outer, 5, 2);
    picture.place(RectSpec{}, 20, 4);  // inside the outer rect's area
    EXPECT_EQ(scan_positions(picture), (std::vector<Placed>{{5, 2}}));
}

TEST(ScanRects, FindsRectsSideBySideAndBelowEachOther)
{
    TestPicture picture(100, 20);
    picture.place(RectSpec{}, 2, 1);
    picture.place(RectSpec{}, 34, 1);  // the pixel just right of the first
    picture.place(RectSpec{}, 2, 5);   // the row just below the first
    EXPECT_EQ(scan_positions(picture), (std::vector<Placed>{{2, 1}, {34, 1}, {2, 5}}));
}

// Equal content is no reason to drop a rect. Rows count before columns, so (50, 3) is listed ahead
// of (10, 9).
TEST(ScanRects, ListsTwoCopiesOfOneRectInScanOrder)
{
    TestPicture picture(100, 20);
    picture.place(RectSpec{}, 50, 3);
    picture.place(RectSpec{}, 10, 9);
    EXPECT_EQ(scan_positions(picture), (std::vector<Placed>{{50, 3}, {10, 9}}));
}

TEST(ScanRects, SkipsAMagicInTheLast79Bytes)
{
    LogCapture quiet;
    TestPicture picture(40, 10);
    const uint32_t total = 40 * 10 * 3;
    std::vector<uint8_t> magic(rect_magic.begin(), rect_magic.end());
    picture.put(total - 78, magic);  // a pixel start 78 bytes before the end
    FoundRectList list;
    EXPECT_EQ(scan_rects(picture.data(), 40, 10, list), 0u);
    EXPECT_FALSE(parse_rect_at(total - 78, picture.data(), 40, 10));
    EXPECT_FALSE(parse_rect_at(total, picture.data(), 40, 10));
    // An index past the end must be refused before a byte is read. In 32 bits 0xFFFFFFFF + 80 is
    // 79, so a wrapped sum would seem to lie inside the picture.
    EXPECT_FALSE(parse_rect_at(0xFFFFFFFFu, picture.data(), 40, 10));
}

TEST(ScanRects, KeepsThe80BytesAtTheMagicAsHeaderOfANarrowRect)
{
    // 10 x 10 pixels: the header runs past the rect's first row in the picture.
    TestPicture picture(40, 20);
    // One row of this rect is 30 bytes, but the header lies in one run of 80 along the picture's
    // row 0. It therefore has to be decoded from the picture, not from rect->bytes, which joins 10
    // rows of 30 bytes.
    RectSpec spec;
    spec.width = 10;
    spec.height = 10;
    spec.payload = {1, 2, 3};
    std::vector<uint8_t> header(80);
    encode_rect_header(make_header(spec), header.data());
    picture.put(0, header);
    FoundRectPtr rect = parse_rect_at(0, picture.data(), 40, 20);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->header.file_size, 3u);
    EXPECT_EQ(rect->bytes.size(), 300u);
    EXPECT_EQ(rect->bytes[30], 0x40);  // row 1 of the rect is the picture's row 1
}

TEST(ScanRects, StopsWhenTheListHolds255Rects)
{
    // 26 rows of 10 rects of 27 x 1 pixels: 260 rects.
    TestPicture picture(270, 26);
    RectSpec spec;
    spec.width = 27;
    spec.height = 1;
    for (uint32_t y = 0; y < 26; ++y)
        for (uint32_t x = 0; x < 270; x += 27)
            picture.place(spec, x, y);
    LogCapture log;
    FoundRectList list;
    EXPECT_EQ(scan_rects(picture.data(), 270, 26, list), 255u);
    EXPECT_TRUE(list.full());
    size_t logged = 0;
    for (size_t at = log.text().find("Found magic"); at != std::string::npos;
         at = log.text().find("Found magic", at + 1))
        ++logged;
    EXPECT_EQ(logged, 255u);
    // Entry 254 follows 25 full rows of ten, so it is the fifth rect of row 25, at byte column 4 *
    // 81 = 324.
    EXPECT_EQ(list[254].row, 25u);
    EXPECT_EQ(list[254].column, 4u * 81);
    EXPECT_FALSE(list.add(FoundRectPtr(new FoundRect)));
}

TEST(RectContains, BoundsAreInclusiveLowExclusiveHigh)
{
    FoundRect rect;
    rect.header.rect_width = 4;
    rect.header.rect_height = 2;
    rect.column = 30;  // pixel 10
    rect.row = 5;
    // The index is a byte offset into the picture. With a stride of 150, a rect 4 pixels wide
    // covers bytes 30 to 41 of rows 5 and 6.
    const uint32_t width = 50, stride = width * 3;
    struct Case {
        uint32_t index;
        bool inside;
    } cases[] = {
        {5 * stride + 30, true},   // top-left byte
        {5 * stride + 41, true},   // last byte of the top row
        {5 * stride + 42, false},  // the pixel just right
        {5 * stride + 29, false},  // the byte just left
        {6 * stride + 41, true},   // bottom-right byte
        {7 * stride + 30, false},  // the row just below
        {4 * stride + 30, false},  // the row just above
    };
    for (const Case& c : cases)
        EXPECT_EQ(rect_contains(rect, c.index, width), c.inside) << c.index;
    // With a picture width of 0 no row can be worked out from an index, so the answer is no.
    EXPECT_FALSE(rect_contains(rect, 0, 0));
}

// The scan as the plain per-pixel algorithm states it.
std::vector<FoundRectPtr> plain_scan(const TestPicture& p)
{
    std::vector<FoundRectPtr> found;
    const uint32_t total = p.width() * 3 * p.height();
    // Ends at 255 rects as scan_rects does, or a crowded picture would give two lists of different
    // length.
    for (uint32_t index = 0; index < total && found.size() < 255; index += 3) {
        bool inside = false;
        // Asks each rect found so far, without skipping ahead. Covered pixels are passed over
        // before parsing, so a nested magic yields no rect.
        for (const FoundRectPtr& r : found)
            inside = inside || rect_contains(*r, index, p.width());
        if (inside || p.data()[index] != 0xFF)
            continue;
        if (FoundRectPtr r = parse_rect_at(index, p.data(), p.width(), p.height()))
            found.push_back(std::move(r));
    }
    return found;
}

// Plants rects of random sizes (some overlapping, some too large, some with
// lying sizes), loose magics at every byte phase, and runs of the magic's
// first bytes, on one of several backgrounds.
TestPicture random_picture(std::mt19937& random)
{
    auto pick = [&random](uint32_t low, uint32_t high) {
        return std::uniform_int_distribution<uint32_t>(low, high)(random);
    };
    TestPicture p(pick(20, 260), pick(2, 90), 0xFF);
    // White and pure red make each pixel start with 0xFF, the byte plain_scan looks for first, and
    // an all-zero background leaves that to the planted rects and magics.
    switch (pick(0, 3)) {
    case 0: p.fill_noise(static_cast<uint32_t>(random())); break;
    case 1: break;  // white
    case 2:         // pure red: 0xFF 0x00 at every pixel
        for (size_t i = 0; i < p.bytes().size(); i += 3)
            p.bytes()[i + 1] = p.bytes()[i + 2] = 0;
        break;
    default: std::fill(p.bytes().begin(), p.bytes().end(), uint8_t{0}); break;
    }
    const uint32_t total = static_cast<uint32_t>(p.bytes().size());
    for (uint32_t n = pick(0, 25); n > 0; --n) {
        RectSpec spec;
        spec.width = pick(1, 60);
        spec.height = pick(1, 12);
        spec.payload.assign(pick(0, 40), 0x5A);
        if (pick(0, 5) == 0)
            spec.data_offset = pick(0, 400);
        const uint32_t x = pick(0, p.width() - 1), y = pick(0, p.height() - 1);
        const uint32_t fit_w = std::min(spec.width, p.width() - x);
        const uint32_t fit_h = std::min(spec.height, p.height() - y);
        if (pick(0, 3) != 0) {
            RectSpec drawn = spec;  // the header may claim more than is drawn
            drawn.width = fit_w;
            drawn.height = fit_h;
            std::vector<uint8_t> stream = rect_stream(spec);
            for (uint32_t r = 0; r < fit_h; ++r)
                for (uint32_t b = 0; b < fit_w * 3; ++b) {
                    // The stream's rows keep the spec's full width even where fewer columns are
                    // drawn: with width 50 and 20 columns fitting, row 1 starts at byte 150, not
                    // 60.
                    const size_t from = static_cast<size_t>(r) * spec.width * 3 + b;
                    const size_t to = ((static_cast<size_t>(y) + r) * p.width() + x) * 3 + b;
                    if (from < stream.size())
                        p.bytes()[to] = stream[from];
                }
            if (fit_w * 3 < 80 && fit_h > 0) {
                // A header longer than the drawn first row runs on in the picture.
                std::vector<uint8_t> header(80);
                encode_rect_header(make_header(spec), header.data());
                const uint32_t at = (y * p.width() + x) * 3;
                header.resize(std::min<size_t>(80, total - at));
                p.put(at, header);
            }
        } else {
            const uint32_t at = pick(0, total - 1);
            // A run of 2 to 9 bytes may land at any byte, and the resize cuts it at the picture's
            // end.
            std::vector<uint8_t> magic(rect_magic.begin(), rect_magic.begin() + pick(2, 9));
            magic.resize(std::min<size_t>(magic.size(), total - at));
            p.put(at, magic);
        }
    }
    return p;
}

TEST(ScanRects, FindsExactlyTheRectsOfThePlainPerPixelScan)
{
    LogCapture quiet;
    // The fixed seed makes a failing round repeatable with the same build; another standard
    // library may draw other numbers from it.
    std::mt19937 random(20261222);
    uint32_t pictures_with_rects = 0;
    for (int round = 0; round < 1500; ++round) {
        const TestPicture p = random_picture(random);
        const std::vector<FoundRectPtr> expected = plain_scan(p);
        FoundRectList list;
        scan_rects(p.data(), p.width(), p.height(), list);
        // Must end the test on a mismatch, because the loop below indexes expected by the list's
        // size.
        ASSERT_EQ(list.size(), expected.size()) << "round " << round;
        for (uint32_t i = 0; i < list.size(); ++i) {
            ASSERT_EQ(list[i].row, expected[i]->row) << "round " << round;
            ASSERT_EQ(list[i].column, expected[i]->column) << "round " << round;
            ASSERT_EQ(list[i].bytes, expected[i]->bytes) << "round " << round;
        }
        // Counts pictures with at least two rects, where order and covered pixels come into play.
        pictures_with_rects += list.size() > 1;
    }
    EXPECT_GT(pictures_with_rects, 300u);  // the comparison covered many cases
}

}  // namespace

// The icon compiler: a small source read back bit by bit, its faults
// reported by line, and the two icon files of the product checked as the
// shell's loader reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tools/icon_compiler/compiler.h"

namespace {

std::uint16_t word_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint16_t(b.at(at) | (b.at(at + 1) << 8));
}
std::uint16_t field(const std::vector<std::uint8_t>& b, int record, int offset) {
    return word_at(b, std::size_t(icn::header_bytes + record * icn::record_bytes + offset));
}

// Pixel (x, y) of bitmap n in standard format: words low byte first, bit 15
// of a word its leftmost pixel.
int pixel(const std::vector<std::uint8_t>& b, int n, int x, int y) {
    const int w = field(b, 0, 22), h = field(b, 0, 24);
    const std::size_t bitmap_bytes = std::size_t(2 * (w * h / 16));
    const std::size_t word = icn::records_end + n * bitmap_bytes + std::size_t(y * (w / 8) + (x / 16) * 2);
    return (word_at(b, word) >> (15 - x % 16)) & 1;
}

std::string name_of(const std::vector<std::uint8_t>& b, int pair) {
    const int base = word_at(b, 2);
    const int at = word_at(b, std::size_t(word_at(b, 0) - base + 2 * pair)) - base;
    return std::string(reinterpret_cast<const char*>(b.data() + at));
}

// Two records of 16 x 3 pixels; record 1 repeats record 0's mask with
// another image, so the mask is shared.
const char* two_icons = R"(; two small icons
size 16 3
base 100
icon_x 4
label_x 2
icon 0 first
#-..............
-#-------------#
..............##
icon 1 second
--..............
----------------
..............-#
name 0 Pair zero
name 5 Pair five
)";

TEST(icon_compiler, a_small_source_gives_records_bits_and_names_in_the_file_layout) {
    const icn::compile_result r = icn::compile(two_icons, "two.icons");
    ASSERT_TRUE(r.ok()) << r.errors[0].text();
    const std::vector<std::uint8_t>& b = r.bytes;

    // Two bitmaps of masks and images each... but record 1 shares the mask.
    const int bitmap_bytes = 2 * (16 * 3 / 16);
    const std::size_t names_at = icn::records_end + 3 * bitmap_bytes;
    EXPECT_EQ(field(b, 0, 0), 0);
    EXPECT_EQ(field(b, 0, 2), 0);
    EXPECT_EQ(field(b, 0, 4), 1);
    EXPECT_EQ(field(b, 1, 0), 0);  // the same mask
    EXPECT_EQ(field(b, 1, 4), 2);  // its own image
    // The end mark after the last record.
    EXPECT_EQ(field(b, 2, 0), 0xFFFF);
    EXPECT_EQ(field(b, 2, 2), 0xFFFF);

    // Sizes and positions; no letter cell.
    EXPECT_EQ(field(b, 0, 22), 16);
    EXPECT_EQ(field(b, 0, 24), 3);
    EXPECT_EQ(field(b, 0, 18), 4);
    EXPECT_EQ(field(b, 0, 26), 2);
    EXPECT_EQ(field(b, 0, 12), 0);
    EXPECT_EQ(field(b, 1, 14), 0);

    // Mask: every pixel not '.'; image: every '#'. Bit 15 is the leftmost
    // pixel and the low byte comes first: row 1 of the mask is FFFF, row 2
    // 0003 (bytes 03 00).
    const int mask_rows[3][16] = {
        {1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(b, 0, x, y), mask_rows[y][x]) << x << "," << y;
    EXPECT_EQ(b[icn::records_end + 4], 0x03);
    EXPECT_EQ(b[icn::records_end + 5], 0x00);
    EXPECT_EQ(pixel(b, 1, 0, 0), 1);
    EXPECT_EQ(pixel(b, 1, 1, 0), 0);
    EXPECT_EQ(pixel(b, 1, 1, 1), 1);
    EXPECT_EQ(pixel(b, 1, 15, 1), 1);
    EXPECT_EQ(pixel(b, 1, 14, 2), 1);
    EXPECT_EQ(pixel(b, 2, 14, 2), 0);
    EXPECT_EQ(pixel(b, 2, 15, 2), 1);
    EXPECT_EQ(pixel(b, 2, 0, 0), 0);

    // Header: positions counted from `base` bytes before the file; the name
    // table is the last 64 bytes.
    EXPECT_EQ(word_at(b, 2), 100);
    EXPECT_EQ(std::size_t(word_at(b, 0) - 100), b.size() - 64);
    EXPECT_GE(std::size_t(word_at(b, 0) - 100), names_at);
    EXPECT_EQ(name_of(b, 0), "Pair zero");
    EXPECT_EQ(name_of(b, 5), "Pair five");
    // Unnamed pairs point at an empty text inside the data.
    for (int n : {1, 4, 31}) {
        const int at = word_at(b, std::size_t(word_at(b, 0) - 100 + 2 * n)) - 100;
        EXPECT_GE(at, icn::records_end);
        EXPECT_LT(std::size_t(at), b.size() - 64);
        EXPECT_EQ(name_of(b, n), "");
    }
}

struct bad_source {
    const char* what;
    const char* source;
    int line;
    const char* message;
};

const bad_source bad_sources[] = {
    {"icon before size", "icon 0 x\n", 1, "size must come before"},
    {"width not a multiple of 16", "size 20 2\n", 1, "multiple of 16"},
    {"short row", "size 16 1\nicon 0 a\n#######\n", 3, "16 pixels"},
    {"wrong pixel", "size 16 1\nicon 0 a\n#######x........\n", 3, "is not a pixel"},
    {"too few rows", "size 16 2\nicon 0 a\n################", 3, "ends after 1 of 2"},
    {"record out of range", "size 16 1\nicon 72 a\n", 2, "0 to 71"},
    {"record twice", "size 16 1\nicon 0 a\n################\nicon 0 b\n################\n", 4, "defined twice"},
    {"gap", "size 16 1\nicon 0 a\n################\nicon 2 b\n################\n", 4, "follows a gap"},
    {"no record 0", "size 16 1\nname 0 x\n", 1, "icon 0 is missing"},
    {"letter cell not white",
     "size 16 8\nicon 0 a\nletter 0 0\n"
     "################\n"
     "################\n"
     "################\n"
     "################\n"
     "################\n"
     "################\n"
     "################\n"
     "################\n",
     3, "must be white"},
    {"letter outside", "size 16 8\nicon 0 a\nletter 9 0\n", 3, "inside the image"},
    {"letter alone", "size 16 1\nletter 0 0\n", 2, "right after its icon"},
    {"name out of range", "size 16 1\nicon 0 a\n################\nname 32 x\n", 4, "0 to 31"},
    {"name twice", "size 16 1\nicon 0 a\n################\nname 3 x\nname 3 y\n", 5, "named twice"},
    {"unknown command", "size 16 1\npicture 0\n", 2, "unknown command"},
};

TEST(icon_compiler, reports_each_fault_with_its_line_and_writes_nothing) {
    for (const bad_source& c : bad_sources) {
        SCOPED_TRACE(c.what);
        const icn::compile_result r = icn::compile(c.source, "bad.icons");
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_EQ(r.errors[0].line, c.line) << r.errors[0].text();
        EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.errors[0].text();
    }
}

// The product's two files, compiled from their sources and checked as the
// loader reads them.
class product_icons : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(product_icons, hold_72_records_with_valid_bitmaps_and_32_names) {
    const auto [file, height] = GetParam();
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/resources/icons/" + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const icn::compile_result r = icn::compile(source, file);
    ASSERT_TRUE(r.ok()) << r.errors[0].text();
    const std::vector<std::uint8_t>& b = r.bytes;

    const int base = word_at(b, 2);
    const std::size_t table = std::size_t(word_at(b, 0) - base);
    ASSERT_EQ(table + 64, b.size());
    const std::size_t data_size = table - icn::records_end;
    const std::size_t bitmap_bytes = std::size_t(2 * (32 * height / 16));
    EXPECT_EQ(field(b, 0, 22), 32);
    EXPECT_EQ(field(b, 0, 24), height);

    // All 72 records are loaded: no end mark anywhere.
    std::set<int> masks, images;
    for (int k = 0; k < icn::record_count; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(field(b, k, 0), 0xFFFF);
        const int mask = field(b, k, 0), image = field(b, k, 4);
        EXPECT_EQ(field(b, k, 2), 0);
        EXPECT_EQ(field(b, k, 6), 0);
        EXPECT_LT(mask, icn::bitmap_limit);
        EXPECT_LE((std::size_t(std::max(mask, image)) + 1) * bitmap_bytes, data_size);
        masks.insert(mask);
        images.insert(image);
        // Every picture shows something, and draws only inside its mask.
        int black = 0, outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 32; ++x) {
                black += pixel(b, image, x, y);
                outside += pixel(b, image, x, y) && !pixel(b, mask, x, y);
            }
        EXPECT_GT(black, 20);
        EXPECT_EQ(outside, 0);
    }
    // No bitmap is both a mask and an image.
    for (int m : masks) EXPECT_EQ(images.count(m), 0u) << m;

    // The two disk icons have a drive letter cell that is white; the others none.
    for (int k = 0; k < icn::record_count; ++k) {
        const int lx = field(b, k, 14) - field(b, k, 18), ly = field(b, k, 16) - field(b, k, 20);
        if (k > 1) {
            EXPECT_EQ(field(b, k, 14), 0) << k;
            continue;
        }
        ASSERT_LE(ly + 8, height);
        for (int y = ly; y < ly + 8; ++y)
            for (int x = lx; x < lx + 8; ++x) {
                EXPECT_EQ(pixel(b, field(b, k, 0), x, y), 1) << k << " " << x << "," << y;
                EXPECT_EQ(pixel(b, field(b, k, 4), x, y), 0) << k << " " << x << "," << y;
            }
    }
    // Every pair is named, and the two files name them alike.
    static std::vector<std::string> first_names;
    std::vector<std::string> names;
    for (int n = 0; n < icn::name_count; ++n) {
        names.push_back(name_of(b, n));
        EXPECT_FALSE(names.back().empty()) << n;
    }
    EXPECT_EQ(names[0], "Program");
    if (first_names.empty())
        first_names = names;
    else
        EXPECT_EQ(names, first_names);
}

INSTANTIATE_TEST_SUITE_P(both_files, product_icons,
                         ::testing::Values(std::pair{"korvhi.icons", 32}, std::pair{"korvlo.icons", 16}));

}  // namespace

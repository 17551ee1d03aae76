// Loading the icon image file through the real disk system and graphics
// services: the file chosen by the screen height, addresses and formats of
// the two tables, the pair names, and the files that are refused.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "config/config_text.h"
#include "config/icon_file.h"
#include "platform/dos_calls.h"
#include "tests/unit/config/config_fixture.h"
#include "tools/icon_compiler/built_icon_files.h"

namespace {

// Stores the low byte first, so 144 becomes 90 00 in hex, and 0xFFFF fills both bytes. The vector
// must already reach at + 1, because nothing here grows it.
void put16(std::vector<std::uint8_t>& b, std::size_t at, int value) {
    b[at] = std::uint8_t(value & 0xFF);
    b[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}
int get16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
// A four-byte header comes before records of 34 bytes, so record 3 starts at 4 + 34 * 3 = 106.
// With 72 records the bitmap data starts at 2452, the offset used further down.
std::size_t record_at(int k) { return std::size_t(4 + 34 * k); }

// The start drive has to be set before icon_load runs. The result is 1 for a loaded file and 0 for
// a refused one.
std::int16_t load_icons() {
    config_data().start_drive = dos_get_drive();
    return icon_load();
}

using icon_file = config_fixture;

TEST_F(icon_file, the_screen_height_chooses_the_file) {
    struct row {
        // 301 and 300 sit on either side of the switch: heights above 300 take the high file.
        int height;
        int icon_h;  // 24 the high file, 16 the low one
    } rows[] = {{480, 24}, {400, 24}, {301, 24}, {300, 16}, {200, 16}};
    // Both files are present in every row and differ in icon height, so icon_h alone tells which
    // one was read.
    put_system_file("KORVHI.ICN", compiled_icons(icon_source(8, 24)));
    put_system_file("KORVLO.ICN", compiled_icons(icon_source(8, 16)));
    for (const row& r : rows) {
        SCOPED_TRACE(r.height);
        // Set before run, since the height that metrics() reports inside it comes from this mode.
        mode = {640, r.height, 2};
        run("", [&] {
            ASSERT_EQ(metrics().height, r.height);
            ASSERT_EQ(load_icons(), 1);
            EXPECT_EQ(icon_table()[0].icon_h, r.icon_h);
        });
    }
}

TEST_F(icon_file, records_point_at_standard_masks_and_device_images) {
    const std::vector<std::uint8_t> file = compiled_icons(icon_source(8, 24, {"First", "", "Third"}));
    put_system_file("KORVHI.ICN", file);
    run("", [&] {
        ASSERT_EQ(load_icons(), 1);
        config_storage& c = config_data();
        EXPECT_EQ(c.icon_count, 8);
        // One bit per pixel: 32 * 24 / 16 = 48 words, or 96 bytes for each bitmap.
        EXPECT_EQ(c.bitmap_bytes, 2 * (32 * 24 / 16));
        // Unnamed pairs and the empty name between the two are not counted.
        EXPECT_EQ(icon_name_count(), 2);
        // Names are looked up by pair position, not by their place among the counted ones: index 2
        // is valid although the count is 2. Index 32 is past the last pair and gives an empty
        // text.
        EXPECT_STREQ(icon_pair_name(0), "First");
        EXPECT_STREQ(icon_pair_name(1), "");
        EXPECT_STREQ(icon_pair_name(2), "Third");
        EXPECT_STREQ(icon_pair_name(31), "");
        EXPECT_STREQ(icon_pair_name(32), "");

        const std::uint16_t bytes = c.bitmap_bytes;
        for (int j = 0; j < 8; ++j) {
            SCOPED_TRACE(j);
            const icon_descriptor& t = icon_table()[j];
            const icon_descriptor& d = icon_templates()[j];
            // The file holds bitmap numbers, not offsets: the mask number opens the record and the
            // image number follows four bytes later. Number 1 stands for the address icon_bitmaps
            // + 96.
            const int mask = get16(file, record_at(j)), image = get16(file, record_at(j) + 4);
            EXPECT_EQ(std::uint32_t(t.mask), c.icon_bitmaps + std::uint32_t(mask) * bytes);
            EXPECT_EQ(std::uint32_t(t.image), c.icon_bitmaps + std::uint32_t(image) * bytes);
            EXPECT_EQ(std::uint32_t(d.image), std::uint32_t(t.image));
            // Masks exist twice. icon_table keeps the standard one, while the templates use a
            // device copy whose slot is found through mask_numbers; images are shared by both
            // tables.
            EXPECT_EQ(std::uint32_t(d.mask), c.icon_mask_copies + std::uint32_t(c.mask_numbers[mask]) * bytes);
            // The hit test reads the mask in the standard format, as the file holds it.
            const std::uint8_t* standard = far_pointer(t.mask, bytes);
            ASSERT_NE(standard, nullptr);
            EXPECT_TRUE(std::equal(standard, standard + bytes, file.begin() + 2452 + std::ptrdiff_t(mask) * bytes));
            EXPECT_EQ(t.label_y, 24);
            EXPECT_EQ(t.label_w, 12 * metrics().small_cell_w);
            EXPECT_EQ(d.label_h, metrics().small_cell_h + 2);
        }
        EXPECT_EQ(c.mask_numbers[0], 0);  // one mask shared by all
        // Bitmap 1 serves as an image only, so it has no slot among the mask copies.
        EXPECT_EQ(c.mask_numbers[1], -1);

        // Loading again gives back the blocks of the first load.
        const std::uint32_t free_after_first = dos_largest_block();
        ASSERT_EQ(load_icons(), 1);
        EXPECT_EQ(dos_largest_block(), free_after_first);
    });
}

TEST_F(icon_file, a_bitmap_that_is_both_mask_and_image_is_drawn_from_its_device_copy) {
    std::vector<std::uint8_t> file = compiled_icons(icon_source(8, 24));
    // All records share one mask, so this bitmap now has a device copy because of its use as a
    // mask. Both tables must take the image from that copy, as the bitmap itself stays in the
    // standard format for the hit test.
    put16(file, record_at(1) + 4, get16(file, record_at(0)));  // record 1's image: the mask
    put_system_file("KORVHI.ICN", file);
    run("", [&] {
        ASSERT_EQ(load_icons(), 1);
        EXPECT_EQ(std::uint32_t(icon_templates()[1].image), std::uint32_t(icon_templates()[0].mask));
        EXPECT_EQ(std::uint32_t(icon_table()[1].image), std::uint32_t(icon_templates()[0].mask));
        EXPECT_NE(std::uint32_t(icon_table()[0].mask), std::uint32_t(icon_templates()[0].mask));
    });
}

TEST_F(icon_file, short_or_inconsistent_files_are_refused_without_reading_past_them) {
    const std::vector<std::uint8_t> good = compiled_icons(icon_source(8, 24, {"First"}));
    // The first header word less the second gives the offset of the name table. Its entries are
    // two bytes each, so table + 2 * 5 is the sixth name.
    const std::size_t table = std::size_t(get16(good, 0) - get16(good, 2));
    // Each row breaks one rule, mostly right at its limit: 2451 bytes cut the last record by one
    // byte, 2452 leave no bitmap data, and 144 is one more than the highest bitmap number of 72
    // mask and image pairs. A width of 24 is no multiple of 16, and 48 exceeds the 32 of record 0.
    struct row {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> change;
    } rows[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"header only", [](auto& b) { b.resize(4); }},
        {"records cut", [](auto& b) { b.resize(2451); }},
        {"no data", [](auto& b) { b.resize(2452); }},
        {"name table cut", [](auto& b) { b.pop_back(); }},
        {"no name table", [&](auto& b) { b.resize(table); }},
        {"end before the records", [](auto& b) { put16(b, 0, 100); }},
        {"mask above 143", [](auto& b) { put16(b, record_at(3), 144); }},
        {"image beyond the data", [](auto& b) { put16(b, record_at(3) + 4, 10); }},
        {"bitmap number with a high word", [](auto& b) { put16(b, record_at(3) + 6, 1); }},
        {"image wider than record 0", [](auto& b) { put16(b, record_at(2) + 22, 48); }},
        {"width not whole words", [](auto& b) { put16(b, record_at(0) + 22, 24); }},
        {"no records", [](auto& b) { put16(b, record_at(0), 0xFFFF), put16(b, record_at(0) + 2, 0xFFFF); }},
        {"name before the data", [&](auto& b) { put16(b, table + 2 * 5, 0); }},
        {"name past the file", [&](auto& b) { put16(b, table + 2 * 5, int(table + 200)); }},
        {"name not ended",
         [&](auto& b) {
             // The name starts on the last byte of the file, which then becomes 'x', so no zero
             // ends it.
             put16(b, table + 2 * 5, int(table + 63));
             b.back() = 'x';
         }},
    };
    run("", [&] {
        for (const row& r : rows) {
            SCOPED_TRACE(r.what);
            std::vector<std::uint8_t> file = good;
            r.change(file);
            put_system_file("KORVHI.ICN", file);
            // Measured anew for each row, so a block left behind is reported under the row that
            // caused it.
            const std::uint32_t free_before = dos_largest_block();
            EXPECT_EQ(load_icons(), 0);
            EXPECT_EQ(dos_largest_block(), free_before) << "no memory block is kept";
        }
        // The good file loads: what each row broke was the only fault.
        put_system_file("KORVHI.ICN", good);
        EXPECT_EQ(load_icons(), 1);
    });
}

TEST_F(icon_file, a_missing_icon_file_fails_the_configuration) {
    put_system_file("KORVANE.INF", std::string("#E0001\r\n"));
    // The content is valid and only the name is wrong for this screen, so the result shows that
    // the loader does not fall back to the other file.
    put_system_file("KORVLO.ICN", compiled_icons(icon_source(8, 24)));  // the other height's file
    run("", [&] { EXPECT_EQ(config_read(), 0); });
}

TEST_F(icon_file, the_shipped_icon_files_load_whole) {
    struct row {
        int height;
        std::span<const std::uint8_t> file;
        int icon_h;
    } rows[] = {{480, host::built_icon_file_high(), 32}, {200, host::built_icon_file_low(), 16}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.height);
        mode = {640, r.height, r.height > 300 ? 16 : 2};
        put_system_file(r.height > 300 ? "KORVHI.ICN" : "KORVLO.ICN",
                        std::vector<std::uint8_t>(r.file.begin(), r.file.end()));
        run("", [&] {
            ASSERT_EQ(load_icons(), 1);
            const config_storage& c = config_data();
            EXPECT_EQ(c.icon_count, 72);
            // Every one of the 32 pair positions has a name here.
            EXPECT_EQ(icon_name_count(), 32);
            EXPECT_EQ(icon_table()[0].icon_w, 32);
            EXPECT_EQ(icon_table()[0].icon_h, r.icon_h);
            EXPECT_STRNE(icon_pair_name(0), "");
            const std::uint32_t data = c.icon_data_size;
            for (int j = 0; j < 72; ++j) {
                // The subtraction is unsigned: an address below icon_bitmaps wraps to a huge
                // value, so one comparison checks both ends of the block.
                EXPECT_LT(icon_table()[j].mask - c.icon_bitmaps, data) << j;
                EXPECT_LT(icon_table()[j].image - c.icon_bitmaps, data) << j;
            }
        });
    }
}

}  // namespace

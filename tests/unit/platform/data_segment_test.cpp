/*
 * Checks that the shell's global records live in the machine's emulated memory and not in host
 * variables, and that near and far addresses convert to host pointers and back. The records exist
 * at an address that depends on the running program, so the tests touch them inside run_shell. Two
 * further tests check plain arithmetic for memory and disk sizes and need no machine.
 */
#include <gtest/gtest.h>

#include "dirs/dirs_storage.h"
#include "platform/dos_calls.h"
#include "platform/far_memory.h"
#include "platform/text.h"
#include "shell_fixture.h"

namespace {

class data_segment_test : public shell_fixture {};

TEST_F(data_segment_test, lives_after_the_program_prefix_and_starts_clean_every_time) {
    std::uint16_t first_segment = 0;
    run_shell([&] {
        first_segment = data_segment_segment();
        // The prefix takes 100h bytes, which is 10h paragraphs.
        EXPECT_EQ(first_segment, machine.current_psp() + 0x10);
        // The record is real memory of the machine at that segment.
        auto* base = machine.memory.pointer(host::make_far(first_segment, 0), data_segment_size());
        EXPECT_EQ(static_cast<void*>(&current_data_segment()), static_cast<void*>(base));
        dirs_data().sort_key = 3;
        copy_text("LEFT OVER", dirs_data().path_scratch);
        dos_error_flag() = 1;
    });
    // The second run must not see the values the first one left, so the segment has to be cleared
    // at each start.
    run_shell([&] {
        EXPECT_EQ(dirs_data().sort_key, 0);
        EXPECT_EQ(dirs_data().path_scratch[0], 0);
        EXPECT_EQ(dos_error_flag(), 0);
    });
}

TEST_F(data_segment_test, the_block_it_needs_holds_prefix_and_segment) {
    // The two bounds together demand the smallest whole number of paragraphs: enough for prefix
    // and segment, with fewer than 16 bytes to spare.
    EXPECT_GE(std::uint32_t(data_segment_block_paragraphs()) * 16, 0x100 + data_segment_size());
    EXPECT_LT(std::uint32_t(data_segment_block_paragraphs()) * 16, 0x100 + data_segment_size() + 16);
}

TEST_F(data_segment_test, far_and_near_addresses_of_shell_records) {
    run_shell([&] {
        char* text = dirs_data().path_scratch;
        far_address far = far_address_of(text);
        EXPECT_EQ(far_segment_of(far), data_segment_segment());
        EXPECT_EQ(far_pointer(far), reinterpret_cast<std::uint8_t*>(text));
        std::uint16_t near = near_offset_of(text);
        EXPECT_EQ(near, host::far_offset(far));
        EXPECT_EQ(near_pointer(near), text);

        int outside = 0;
        // Host objects outside the emulated megabyte have no far address, so 0 serves as the
        // answer for them; callers cannot pass such a buffer to a service.
        EXPECT_EQ(far_address_of(&outside), 0u);  // host stack: not reachable by the services
        EXPECT_EQ(near_offset_of(&outside), 0);
        // The segment's size is the first offset past its end, so it already gives null.
        EXPECT_EQ(near_pointer(std::uint16_t(data_segment_size())), nullptr);
        EXPECT_EQ(far_pointer(host::make_far(0xFFFF, 0x0010), 1), nullptr);  // beyond 1 MiB
    });
}

TEST_F(data_segment_test, far_copies_and_word_strings) {
    run_shell([&] {
        far_address area = far_address_of(dirs_data().find_data);
        copy_text("HELLO", dirs_data().path_scratch);
        // The count returned leaves out the terminator, though the terminator is copied, as the
        // next check shows.
        EXPECT_EQ(far_copy_string(far_address_of(dirs_data().path_scratch), area), 5u);
        EXPECT_STREQ(reinterpret_cast<char*>(dirs_data().find_data), "HELLO");
        far_address words = area + 16;
        EXPECT_EQ(far_string_to_words(area, words), 5u);
        EXPECT_EQ(far_read_word(words), 'H');
        // Each character is widened to a word, so the fifth one, O, is at 4 * 2 = 8.
        EXPECT_EQ(far_read_word(words + 8), 'O');
        EXPECT_EQ(far_read_word(words + 10), 0);  // no terminator written, area was clear
        far_write_long(area, 0x12345678);
        // The low word is stored first: the bytes are 78 56 34 12, which also puts 12h at offset
        // 3.
        EXPECT_EQ(far_read_word(area), 0x5678);
        EXPECT_EQ(far_read_long(area), 0x12345678u);
        EXPECT_EQ(far_read_byte(area + 3), 0x12);
        // The count is in words and the source comes before the destination, so 2 moves the four
        // bytes of the long.
        far_copy_words(2, area, area + 64);
        EXPECT_EQ(far_read_long(area + 64), 0x12345678u);
        // A string running to the end of memory stops there.
        far_address top = host::make_far(0xFFFF, 0x000E);
        machine.memory.write8(top, 'X');
        machine.memory.write8(top + 1, 'Y');
        // Only FFFF:000E and FFFF:000F are left, so the copy ends after X and Y without meeting a
        // terminator.
        EXPECT_EQ(far_copy_string(top, area), 2u);
    });
}

// 17 bytes need 2 paragraphs. Near the top of the range, adding 15 before dividing would wrap in
// 32 bits: FFFFFFF8h + 15 becomes 7, which is 0 paragraphs. The result must stay at FFFFh there,
// so that the request fails instead of yielding a tiny block.
TEST(dos_layer, alloc_rounds_sizes_up_to_paragraphs) {
    struct {
        std::uint32_t size;
        std::uint16_t paragraphs;
    } cases[] = {
        {0, 0},
        {1, 1},
        {16, 1},
        {17, 2},
        {65520, 4095},
        {0xFFFF0, 0xFFFF},
        {0xFFFFFFFFu, 0xFFFF},  // both words FFFFh
        {0x100000, 0xFFFF},     // more than 16 bits of paragraphs: asks for what cannot be had
        {0xFFFFFFF8u, 0xFFFF},
    };
    for (auto& c : cases) EXPECT_EQ(dos_paragraphs_for(c.size), c.paragraphs) << c.size;
}

// For the diskette, 2 * 512 = 1024 bytes per cluster, times 354 clusters gives 362496. With 128 *
// 512 = 65536 the 16-bit product is 0, and both figures become 0 with it.
TEST(dos_layer, disk_space_products) {
    struct {
        std::uint16_t ax, bx, cx, dx;  // sectors per cluster, free clusters, bytes per sector, clusters
        std::uint32_t total, free;
    } cases[] = {
        {2, 0, 512, 354, 362496, 0},  // a 360 KB diskette
        {2, 100, 512, 354, 362496, 102400},
        {64, 65535, 512, 65535, 2147450880u, 2147450880u},  // the largest figure the disk system gives
        {128, 1, 512, 10, 0, 0},                            // bytes per cluster overflows 16 bits and wraps
    };
    for (auto& c : cases) {
        // Starting at 1 shows that a result of 0 was really written.
        std::uint32_t total = 1, free = 1;
        dos_space_products(c.ax, c.bx, c.cx, c.dx, &total, &free);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(free, c.free);
    }
}

}  // namespace

/*
 * Checks a DOS-style chain of memory blocks in a small arena, where the free space can be worked
 * out by hand. Sizes and segments count paragraphs of 16 bytes, and each block is preceded by a
 * header of one paragraph. The headers live in the emulated memory itself, so a test can damage
 * the chain with a plain write.
 */
#include <gtest/gtest.h>

#include "host/machine/memory_arena.h"

namespace host {
namespace {

// The arena works on memory, so memory has to be declared before it.
struct arena_fixture : ::testing::Test {
    real_memory memory;
    memory_arena arena{memory, 0x2000, 0x2100};  // 255 paragraphs after the first block
};

TEST_F(arena_fixture, first_fit_splits_and_reuses_the_first_hole) {
    auto a = arena.allocate(16, 1);
    auto b = arena.allocate(16, 1);
    auto c = arena.allocate(16, 1);
    ASSERT_EQ(a.error, 0);
    EXPECT_EQ(a.segment, 0x2001);
    // 16 paragraphs of a plus one for b's header make the step of 17.
    EXPECT_EQ(b.segment, 0x2001 + 17);
    EXPECT_EQ(c.segment, 0x2001 + 34);
    EXPECT_EQ(arena.release(b.segment), 0);
    auto d = arena.allocate(8, 1);  // fits the hole b left
    EXPECT_EQ(d.segment, b.segment);
}

TEST_F(arena_fixture, failure_reports_the_largest_block) {
    auto a = arena.allocate(100, 1);
    ASSERT_EQ(a.error, 0);
    auto too_big = arena.allocate(200, 1);
    EXPECT_EQ(too_big.error, dos_error::insufficient_memory);
    // The 100 paragraphs and one further header leave 255 - 101 = 154.
    EXPECT_EQ(too_big.largest, 255 - 101);
    EXPECT_EQ(arena.largest_free(), 255 - 101);
}

TEST_F(arena_fixture, adjacent_free_blocks_merge_when_searched) {
    auto a = arena.allocate(50, 1);
    auto b = arena.allocate(50, 1);
    arena.allocate(50, 1);
    arena.release(a.segment);
    arena.release(b.segment);
    auto big = arena.allocate(90, 1);  // only fits the two freed blocks joined
    EXPECT_EQ(big.error, 0);
    // The joined hole holds 50 + 1 + 50 = 101 paragraphs, as the second header becomes usable
    // space. The tail has 102 free and could hold the 90 as well, so it is this segment that
    // proves the merge.
    EXPECT_EQ(big.segment, a.segment);
}

TEST_F(arena_fixture, invalid_blocks_and_a_trashed_chain) {
    EXPECT_EQ(arena.release(0x2050), dos_error::invalid_block);  // not a block start
    auto a = arena.allocate(10, 1);
    EXPECT_EQ(arena.release(a.segment), 0);
    EXPECT_EQ(arena.release(a.segment), dos_error::invalid_block);  // already free
    // This overwrites the first byte of the first header. The search begins there, so even a
    // request for one paragraph fails.
    memory.write8(make_far(0x2000, 0), 'X');
    EXPECT_EQ(arena.allocate(1, 1).error, dos_error::arena_trashed);
}

TEST_F(arena_fixture, resize_shrinks_grows_into_free_space_and_reports_the_limit) {
    auto a = arena.allocate(200, 1);
    EXPECT_EQ(arena.resize(a.segment, 20).error, 0);
    EXPECT_EQ(arena.size_of(a.segment), 20);
    EXPECT_EQ(arena.resize(a.segment, 100).error, 0);
    auto fail = arena.resize(a.segment, 300);
    EXPECT_EQ(fail.error, dos_error::insufficient_memory);
    // The limit counts the block's own 100 paragraphs plus the free block behind it: 154 and its
    // header, 255 in all.
    EXPECT_EQ(fail.largest, 255);
    EXPECT_EQ(arena.resize(0x2077, 1).error, dos_error::invalid_block);
}

TEST_F(arena_fixture, release_owned_by_frees_only_that_owner) {
    auto a = arena.allocate(10, 7);
    auto b = arena.allocate(10, 8);
    arena.release_owned_by(7);
    // Owner 0 marks a free block.
    EXPECT_EQ(arena.owner_of(a.segment), 0);
    EXPECT_EQ(arena.owner_of(b.segment), 8);
}

}  // namespace
}  // namespace host

/*
 * Runs the DOS call wrappers as the shell program against the disk system on a host folder, and
 * compares return values, the error flag and the register block with what the machine and the
 * folder show. Names reach the calls through `text`, which puts them in fixed slots of the data
 * segment. The flag and registers describe the last call made, so they are checked before the next
 * wrapper runs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "disk_fixture.h"
#include "platform/dos_calls.h"
#include "platform/platform_storage.h"
#include "platform/text.h"

namespace {

class dos_calls : public disk_fixture {
protected:
    // A text in the data segment, for calls that take a far name.
    static far_address text(const char* t, int slot = 0) {
        // Slots are 64 bytes apart, terminator included, and a new text replaces the old one in
        // its slot, so a call with two names needs two slots.
        char* at = reinterpret_cast<char*>(platform_data().label_area) + 64 * slot;
        copy_text(t, at);
        return far_address_of(at);
    }
};

TEST_F(dos_calls, volume_label_empty_or_padded_to_eleven) {
    run_on_c([&] {
        char label[16];
        std::memset(label, 'Z', sizeof label);
        // Drives count from 1 here with 0 for the default, so 3 is C:, while dos_set_drive below
        // counts from 0 and takes 2 for C:.
        dos_volume_label(3, label);
        EXPECT_STREQ(label, "");
        dos->set_label('C', "DATA");
        dos_volume_label(3, label);
        EXPECT_STREQ(label, "DATA       ");
        dos_set_drive(2);
        dos_volume_label(0, label);  // the default drive
        EXPECT_STREQ(label, "DATA       ");
    });
}

TEST_F(dos_calls, find_first_without_a_match_leaves_the_code_in_ax) {
    write_file("ONE.TXT", 3);
    run_on_c([&] {
        // The transfer area starts at slot 1, clear of the pattern in slot 0; dos_find_next
        // carries on from the search state kept there.
        dos_set_dta(far_address_of(platform_data().label_area + 64));
        EXPECT_EQ(dos_find_first(text("C:\\*.EXE"), 0x10), 0);
        EXPECT_EQ(dos_error_flag(), 1);
        EXPECT_EQ(dos_registers().ax, 18);
        EXPECT_EQ(dos_find_first(text("C:\\*.TXT"), 0x10), 1);
        EXPECT_EQ(dos_error_flag(), 0);
        EXPECT_EQ(dos_find_next(), 0);
        EXPECT_EQ(dos_registers().ax, 18);
    });
}

TEST_F(dos_calls, alloc_rounding_reaches_the_arena) {
    run_on_c([&] {
        // A paragraph is 16 bytes and a started one counts whole: 17 bytes take 2, 4096 take 256.
        struct {
            std::uint32_t size;
            std::uint16_t paragraphs;
        } cases[] = {{1, 1}, {16, 1}, {17, 2}, {4096, 256}};
        for (auto& c : cases) {
            far_address block = dos_alloc(c.size);
            ASSERT_NE(block, 0u) << c.size;
            EXPECT_EQ(host::far_offset(block), 0);
            EXPECT_EQ(machine.arena.size_of(far_segment_of(block)), c.paragraphs) << c.size;
            dos_free(block);
            EXPECT_EQ(dos_error_flag(), 0);
        }
        std::uint32_t largest = dos_largest_block();
        EXPECT_EQ(largest, std::uint32_t(machine.arena.largest_free()) * 16);
        EXPECT_EQ(dos_error_flag(), 1);  // asking for FFFFh paragraphs fails by design
        // Adding 15 to round this size up would wrap to 14 in 32 bits, which is 0 paragraphs. The
        // 2 MiB below are 0x20000 paragraphs, whose low 16 bits are also 0.
        EXPECT_EQ(dos_alloc(0xFFFFFFFFu), 0u);
        EXPECT_EQ(dos_registers().ax, 8);
        EXPECT_EQ(dos_alloc(0x200000), 0u);  // 2 MiB is refused, not cut down to a small block
        far_address all = dos_alloc(largest);
        EXPECT_NE(all, 0u);
        dos_free(all);
    });
}

TEST_F(dos_calls, files_and_folders_round_trip) {
    run_on_c([&] {
        dos_set_drive(2);
        EXPECT_EQ(dos_get_drive(), 2);
        EXPECT_EQ(dos_make_dir(text("C:\\WORK")), 1);
        EXPECT_EQ(dos_make_dir(text("C:\\WORK")), 0);  // exists
        dos_set_dir(text("C:\\WORK"));
        EXPECT_EQ(dos_error_flag(), 0);

        std::uint16_t handle = dos_create(text("NOTE.TXT"), 0);
        ASSERT_EQ(dos_error_flag(), 0);
        far_address data = text("hello, disk", 1);
        EXPECT_EQ(dos_write(handle, 11, data), 11);
        // In DOS packing 13:45:00 is 0x6DA0, and 15 June 1990, with the year counted from 1980, is
        // 0x14CF.
        dos_set_file_time(handle, std::uint16_t(13 << 11 | 45 << 5), std::uint16_t((1990 - 1980) << 9 | 6 << 5 | 15));
        EXPECT_EQ(dos_error_flag(), 0);
        EXPECT_EQ(dos_close(handle), 1);
        EXPECT_EQ(dos_close(handle), 0);  // already closed
        EXPECT_EQ(dos_registers().ax, 6);

        handle = dos_open(text("C:\\WORK\\NOTE.TXT"), 0);
        ASSERT_EQ(dos_error_flag(), 0);
        // Offset 96 lies past the written text, which fills 64 to 75, so the comparison sees what
        // the read stored. Asking for 20 bytes returns the file's 11.
        far_address into = far_address_of(platform_data().label_area + 96);
        EXPECT_EQ(dos_read(handle, 20, into), 11);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(far_pointer(into, 11)), 11), "hello, disk");
        dos_close(handle);

        dos_attributes(text("NOTE.TXT"), 1, 0x01);
        EXPECT_EQ(dos_attributes(text("NOTE.TXT"), 0, 0) & 0x01, 0x01);
        dos_delete(text("NOTE.TXT"));
        EXPECT_EQ(dos_error_flag(), 1);  // read-only
        EXPECT_EQ(dos_registers().ax, 5);
        // The read-only bit has to go, or the delete after the rename would be refused too.
        dos_attributes(text("NOTE.TXT"), 1, 0);

        dos_rename(text("NOTE.TXT"), text("KEPT.TXT", 1));
        EXPECT_EQ(dos_error_flag(), 0);
        EXPECT_TRUE(std::filesystem::exists(root / "WORK" / "KEPT.TXT"));
        dos_delete(text("KEPT.TXT"));
        EXPECT_EQ(dos_error_flag(), 0);
        // DOS does not remove the current folder, so the shell steps out of it first.
        dos_set_dir(text("C:\\"));
        EXPECT_EQ(dos_remove_dir(text("C:\\WORK")), 1);
        EXPECT_FALSE(std::filesystem::exists(root / "WORK"));
        dos_set_dir(text("C:\\NOWHERE"));
        EXPECT_EQ(dos_error_flag(), 1);
        EXPECT_EQ(dos_registers().ax, 3);
    });
}

TEST_F(dos_calls, disk_space_of_a_host_drive) {
    run_on_c([&] {
        std::uint32_t total = 0, free = 0;
        dos_disk_space(3, &total, &free);
        EXPECT_GT(total, 0u);
        EXPECT_LE(free, total);
    });
}

TEST_F(dos_calls, disk_space_of_a_drive_that_is_not_there_is_zero) {
    run_on_c([&] {
        std::uint32_t total = 7, free = 7;
        dos_disk_space(3, &total, &free);  // leaves C:'s figures in the registers
        dos_disk_space(8, &total, &free);  // H: is not mapped
        EXPECT_EQ(dos_registers().ax, 0xFFFF);
        EXPECT_EQ(total, 0u);
        EXPECT_EQ(free, 0u);
    });
}

TEST_F(dos_calls, disk_space_of_a_360_kb_diskette) {
    // A sibling of root, not a folder inside it: files put here stay off drive C:, and the
    // fixture's TearDown does not remove it.
    std::filesystem::path floppy = root.string() + "-a";
    std::filesystem::create_directories(floppy);
    ASSERT_TRUE(dos->map_drive({'A', floppy, true, "", 368640}));
    run_on_c([&] {
        std::uint32_t total = 0, free = 0;
        dos_disk_space(1, &total, &free);
        EXPECT_EQ(total, 362496u);  // 354 clusters of 2 sectors of 512 bytes
        EXPECT_EQ(free, 362496u);
        // A file of 1500 bytes takes two whole clusters; a folder takes one.
        std::ofstream(floppy / "NOTE.TXT") << std::string(1500, 'n');
        std::filesystem::create_directory(floppy / "DOCS");
        // 1500 bytes need two clusters of 1024 and the folder one, so 3072 bytes go and 359424
        // stay free.
        dos_disk_space(1, &total, &free);
        EXPECT_EQ(total, 362496u);
        EXPECT_EQ(free, 362496u - 3 * 1024);
    });
    std::filesystem::remove_all(floppy);
}

TEST_F(dos_calls, hooked_vector_is_reached_and_restored) {
    run_on_c([&] {
        far_address original = machine.interrupts.vector(0x16);
        int calls = 0;
        far_address handler = machine.interrupts.install_native([&](host::registers&) { ++calls; });
        far_address slot = 0;
        // The slot receives the old vector, which unhook_vector needs to put it back. The handler
        // refers to the local `calls`, so it must be unhooked before the body ends.
        hook_vector(0x16, &slot, handler);
        EXPECT_EQ(slot, original);
        EXPECT_EQ(machine.interrupts.vector(0x16), handler);
        host::registers r;
        host::int86(0x16, r);
        EXPECT_EQ(calls, 1);
        unhook_vector(0x16, &slot);
        EXPECT_EQ(machine.interrupts.vector(0x16), original);
    });
}

TEST_F(dos_calls, block_keeps_what_the_last_call_returned) {
    run_on_c([&] {
        dos_registers().si = 0x1234;
        dos_get_drive();
        EXPECT_EQ(dos_registers().si, 0x1234);  // a wrapper touches only what it needs
    });
}

}  // namespace

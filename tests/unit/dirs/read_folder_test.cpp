#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>

#include <cstring>

#include "dirs/dirs.h"
#include "platform/dos_calls.h"
#include "platform/text.h"
#include "tests/support/environment.h"
#include "tests/unit/platform/disk_fixture.h"

namespace {

class read_folder_test : public disk_fixture {
protected:
    static std::string names(const folder_list* list) {
        std::string out;
        for (const dir_entry* e = list->entries; e; e = e->next) out += std::string(out.empty() ? "" : " ") + e->name;
        return out;
    }
    // Moves every free entry onto `held`, as other lists would hold them.
    static void hold_free_entries(dir_entry*& held) {
        while (dir_entry* e = dir_entry_take()) {
            e->next = held;
            held = e;
        }
    }
    static int free_entries() {
        int n = 0;
        for (dir_entry* e = dirs_data().free_entries; e; e = e->next) ++n;
        return n;
    }
};

TEST_F(read_folder_test, empty_folder) {
    std::filesystem::create_directories(root / "EMPTY");
    run_on_c([&] {
        directory_model_init();
        folder_list* list = folder_list_get('C', "EMPTY", "*", "*", 0x10);
        EXPECT_EQ(read_folder(list), 18);
        EXPECT_EQ(list->count, 0);
        EXPECT_EQ(list->total, 0u);
        EXPECT_EQ(folder_list_is_partial(list), 0);
        EXPECT_EQ(list->entries, nullptr);  // "." and ".." are never listed
        EXPECT_EQ(free_entries(), dir_entry_pool_size);
    });
}

TEST_F(read_folder_test, counts_totals_and_sorts_what_it_reads) {
    write_file("DOCS/BIG.DAT", 70000);
    write_file("DOCS/A.TXT", 10);
    write_file("DOCS/C.TXT", 20);
    std::filesystem::create_directories(root / "DOCS" / "SUB");
    run_on_c([&] {
        directory_model_init();
        folder_list* list = folder_list_get('C', "DOCS", "*", "*", 0x10);
        EXPECT_EQ(read_folder(list), 18);
        EXPECT_EQ(list->count, 4);
        EXPECT_EQ(list->total, 70030u);  // past 16 bits: the carry reaches the high word
        EXPECT_EQ(names(list), "SUB A.TXT BIG.DAT C.TXT");
        const dir_entry* sub = list->entries;
        EXPECT_EQ(sub->attributes & 0x10, 0x10);
        EXPECT_EQ(std::uint32_t(sub->next->size), 10u);  // a copy: the entry is packed

        // Reading again gives the old entries back first.
        EXPECT_EQ(read_folder(list), 18);
        EXPECT_EQ(list->count, 4);
        EXPECT_EQ(free_entries(), dir_entry_pool_size - 4);

        // Re-sorting by each key gives the order the read gives.
        for (std::uint16_t key : {sort_keys::name, sort_keys::date, sort_keys::size, sort_keys::type}) {
            dirs_data().sort_key = key;
            read_folder(list);
            std::string read_order = names(list);
            list->entries = sort_entries(-1, list->entries);
            EXPECT_EQ(names(list), read_order) << "key " << key;
        }
        folder_list_release(list);
        EXPECT_EQ(free_entries(), dir_entry_pool_size);
    });
}

TEST_F(read_folder_test, hidden_and_system_files_are_not_listed) {
    write_file("PLAIN.TXT", 1);
    write_file("SECRET.SYS", 1);
    write_file("HIDDEN.TXT", 1);
    run_on_c([&] {
        directory_model_init();
        copy_text("C:\\SECRET.SYS", dirs_data().path_scratch);
        dos_attributes(far_address_of(dirs_data().path_scratch), 1, 0x04);
        std::uint16_t system = dos_attributes(far_address_of(dirs_data().path_scratch), 0, 0);
        copy_text("C:\\HIDDEN.TXT", dirs_data().path_scratch);
        dos_attributes(far_address_of(dirs_data().path_scratch), 1, 0x02);
        std::uint16_t hidden = dos_attributes(far_address_of(dirs_data().path_scratch), 0, 0);
        if (!(system & 0x04) || !(hidden & 0x02)) SKIP_FOR_ENVIRONMENT("no extended attributes on this file system");
        folder_list* list = folder_list_get('C', "", "*", "*", 0x10);
        EXPECT_EQ(read_folder(list), 18);
        EXPECT_EQ(names(list), "PLAIN.TXT");
    });
}

TEST_F(read_folder_test, a_path_that_cannot_be_searched) {
    run_on_c([&] {
        directory_model_init();
        folder_list* list = folder_list_get('C', "MISSING", "*", "*", 0x10);
        list->count = 9;  // whatever a previous read left
        EXPECT_EQ(read_folder(list), 3);
        EXPECT_EQ(list->count, 0);
        EXPECT_EQ(list->entries, nullptr);
    });
}

TEST_F(read_folder_test, pool_exhausted) {
    for (const char* n : {"E.TXT", "D.TXT", "C.TXT", "B.TXT", "A.TXT"}) write_file(n, 1);
    run_on_c([&] {
        directory_model_init();
        // Other lists hold every entry: nothing can be read.
        dir_entry* held = nullptr;
        while (dir_entry* e = dir_entry_take()) {
            e->next = held;
            held = e;
        }
        folder_list* list = folder_list_get('C', "", "*", "*", 0x10);
        EXPECT_EQ(read_folder(list), read_pool_exhausted);
        EXPECT_EQ(list->count, 0);
        EXPECT_EQ(list->entries, nullptr);
        // The search still counts what it could not keep.
        EXPECT_EQ(list->found, 5);
        EXPECT_EQ(folder_list_is_partial(list), 1);

        // Three left free: three are read, sorted and counted, and no spare is lost.
        for (int i = 0; i < 3; ++i) {
            dir_entry* e = held;
            held = held->next;
            dir_entry_give(e);
        }
        EXPECT_EQ(read_folder(list), read_pool_exhausted);
        EXPECT_EQ(list->count, 3);
        EXPECT_EQ(list->total, 3u);
        EXPECT_EQ(list->found, 5);
        EXPECT_EQ(folder_list_is_partial(list), 1);
        std::vector<std::string> read;
        for (const dir_entry* e = list->entries; e; e = e->next) read.push_back(e->name);
        EXPECT_EQ(read.size(), 3u);
        EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
        folder_list_release(list);
        EXPECT_EQ(free_entries(), 3);
    });
}

// With the pool empty the rest of the folder is counted in one call: the
// count is what find next gives, by every mask (hidden and system entries
// only when asked, folders, links; "." and ".." never), whether the pool
// runs out at the start or midway, and on a DOS without that call.
TEST_F(read_folder_test, the_rest_is_counted_as_find_next_gives_it) {
    for (const char* n : {"MIXED/A.TXT", "MIXED/B.TXT", "MIXED/C.TXT", "MIXED/D.TXT", "MIXED/HID.TXT", "MIXED/SYS.TXT",
                          "MIXED/SUB1/IN.TXT", "MIXED/Long name.text"})
        write_file(n, 3);
    std::filesystem::create_directories(root / "MIXED" / "SUB2");
    std::filesystem::create_symlink("SUB1", root / "MIXED" / "TOSUB");
    auto bits = [&](const char* name, const char* text) {
        ::setxattr((root / "MIXED" / name).c_str(), "user.DOSATTRIB", text, std::strlen(text), 0);
    };
    bits("HID.TXT", "0x2");
    bits("SYS.TXT", "0x4");
    run_on_c([&] {
        directory_model_init();
        dir_entry* held = nullptr;
        hold_free_entries(held);
        // A DOS without the count: read_folder counts with find next.
        const host::far_address dos_vector = machine.interrupts.vector(0x21);
        const host::far_address without_count = machine.interrupts.install_native([&](host::registers& r) {
            if (r.ax >> 8 == 0xE3) return r.fail(1);
            machine.interrupts.call(dos_vector, r);
        });
        for (bool counts : {true, false}) {
            for (std::uint16_t mask : {0x00, 0x02, 0x04, 0x10, 0x16}) {
                machine.interrupts.set_vector(0x21, counts ? dos_vector : without_count);
                std::uint16_t by_find_next = 0;
                dos_set_dta(far_address_of(dirs_data().find_data));
                char* pattern = dirs_data().path_scratch;
                std::strcpy(pattern, "C:\\MIXED\\*.*");
                for (std::int16_t f = dos_find_first(far_address_of(pattern), mask); f; f = dos_find_next())
                    if (dirs_data().find_data[find_layout::name] != '.') ++by_find_next;
                for (int free : {0, 2}) {
                    for (int i = 0; i < free; ++i) {
                        dir_entry* e = held;
                        held = held->next;
                        dir_entry_give(e);
                    }
                    folder_list* list = folder_list_get('C', "MIXED", "*", "*", mask);
                    EXPECT_EQ(read_folder(list), read_pool_exhausted) << mask;
                    EXPECT_EQ(list->count, free) << mask;
                    EXPECT_EQ(list->found, by_find_next)
                        << "mask " << mask << ", " << free << " free" << (counts ? "" : ", without E3h");
                    folder_list_release(list);
                    hold_free_entries(held);
                }
            }
        }
        machine.interrupts.set_vector(0x21, dos_vector);
    });
}

// A folder of more entries than `found` holds reads as partial: the count
// stops at its most instead of wrapping round to what was kept.
TEST_F(read_folder_test, more_entries_than_the_count_holds_still_read_as_partial) {
    const int entries = 65536 + dir_entry_pool_size;
    std::filesystem::create_directories(root / "HUGE");
    for (int i = 0; i < entries; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%07d", i);
        ::close(::open((root / "HUGE" / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
    run_on_c([&] {
        directory_model_init();
        folder_list* list = folder_list_get('C', "HUGE", "*", "*", 0x10);
        EXPECT_EQ(read_folder(list), read_pool_exhausted);
        EXPECT_EQ(list->count, dir_entry_pool_size);
        EXPECT_EQ(list->found, 0xFFFF);
        EXPECT_EQ(folder_list_is_partial(list), 1);
    });
}

TEST_F(read_folder_test, split_without_a_drive_and_enter_path) {
    std::filesystem::create_directories(root / "DIR");
    run_on_c([&] {
        dos_set_drive(2);
        char drive = 0, folder[65], name[9], extension[4];
        split_path("\\DIR\\F.X", &drive, folder, name, extension);
        EXPECT_EQ(drive, 'C');
        EXPECT_STREQ(folder, "\\DIR");  // a leading '\' is skipped only after a ':'
        EXPECT_STREQ(name, "F");
        EXPECT_STREQ(extension, "X");

        EXPECT_EQ(enter_path('C', "DIR"), 1);
        EXPECT_EQ(dos_error_flag(), 0);
        EXPECT_STREQ(dirs_data().path_scratch, "C:\\DIR");
        EXPECT_EQ(enter_path('C', "NOPE"), 1);
        EXPECT_EQ(dos_error_flag(), 1);  // the failure shows only in the flag
        EXPECT_EQ(enter_path('C', ""), 1);
        EXPECT_EQ(dos_error_flag(), 0);
        EXPECT_STREQ(dirs_data().path_scratch, "C:\\");
    });
}

}  // namespace

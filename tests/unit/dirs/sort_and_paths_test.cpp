/*
 * Tests the directory list model inside run_shell and the two path helpers on their own. The list
 * tests share one global state, dirs_data(), which holds the entry pool, the folder lists and the
 * sort key, so each calls directory_model_init before it takes a node. In the sorting tests, nodes
 * go from the pool through make_list into sort_entries, which reads the key from that state, and
 * the result is checked through names or compare_entries. The join_path and split_path tests need
 * no shell and work on plain buffers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dirs/dirs.h"
#include "platform/text.h"
#include "tests/unit/platform/shell_fixture.h"

namespace {

// Holds only a pointer to the name, so the text must outlive the call to make_list, which copies
// it into the node. Fields left out of a braced list stay zero, which makes {"A"} a plain file of
// size 0.
struct file {
    const char* name;
    std::uint32_t size = 0;
    std::uint16_t date = 0, time = 0;
    bool folder = false;
};

// Hours sit above bit 11, minutes above bit 5, and seconds are halved to fit five bits: 10:15:02
// gives 20480 + 480 + 1 = 20961.
constexpr std::uint16_t packed_time(int h, int m, int s) { return std::uint16_t(h << 11 | m << 5 | s / 2); }
// Years count from 1980, so earlier ones do not fit: 3 May 1988 gives 4096 + 160 + 3 = 4259. A
// later date is always a larger number, as the year has the highest bits.
constexpr std::uint16_t packed_date(int y, int mo, int d) { return std::uint16_t((y - 1980) << 9 | mo << 5 | d); }

class directory_model : public shell_fixture {
protected:
    // Links the files, in the given order, as one list of pool nodes.
    static dir_entry* make_list(const std::vector<file>& files) {
        dir_entry* first = nullptr;
        dir_entry* last = nullptr;
        for (auto& f : files) {
            // The list must fit what is left of the pool, since dir_entry_take gives null once
            // that is empty.
            dir_entry* e = dir_entry_take();
            e->attributes = f.folder ? 0x10 : 0x20;
            e->size = f.size;
            e->date = f.date;
            e->time = f.time;
            copy_text(f.name, e->name);
            // The link is set here because the last node must end the list for names and
            // sort_entries.
            e->next = nullptr;
            if (last)
                last->next = e;
            else
                first = e;
            last = e;
        }
        return first;
    }
    static std::string names(const dir_entry* e) {
        std::string out;
        for (; e; e = e->next) out += std::string(out.empty() ? "" : " ") + e->name;
        return out;
    }
};

TEST_F(directory_model, each_sort_key) {
    const std::uint16_t day = packed_date(1988, 5, 3);
    std::vector<file> files = {
        {"ZED.TXT", 300, day, packed_time(15, 0, 0)},   {"BIN", 0, day, packed_time(9, 0, 0), true},
        {"ALPHA.C", 300, day, packed_time(17, 0, 0)},   {"README", 10, packed_date(1987, 1, 1), 0},
        {"BETA.C", 5000, packed_date(1989, 1, 1), 0},   {"APPS", 0, day, packed_time(12, 0, 0), true},
        {"NOTES.TXT", 20, day, packed_time(16, 30, 0)},
    };
    struct {
        std::uint16_t key;
        const char* order;
    } cases[] = {
        {sort_keys::name, "APPS BIN ALPHA.C BETA.C NOTES.TXT README ZED.TXT"},
        // Newest first; folders before files whatever the key.
        {sort_keys::date, "APPS BIN BETA.C ALPHA.C NOTES.TXT ZED.TXT README"},
        // Largest first, equal sizes by name.
        {sort_keys::size, "APPS BIN BETA.C ALPHA.C ZED.TXT NOTES.TXT README"},
        // No extension first, then extensions in byte order, ties by whole name.
        {sort_keys::type, "APPS BIN README ALPHA.C BETA.C NOTES.TXT ZED.TXT"},
    };
    run_shell([&] {
        directory_model_init();
        for (auto& c : cases) {
            dirs_data().sort_key = c.key;
            // The list is rebuilt for each key, so every sort starts from the same mixed order and
            // not from the result of the key before.
            dir_entry* list = sort_entries(-1, make_list(files));
            EXPECT_EQ(names(list), c.order) << "key " << c.key;
            // Sorting the sorted list again keeps its order.
            EXPECT_EQ(names(sort_entries(-1, list)), c.order) << "key " << c.key;
            // The second sort's result was not stored, but as the order is unchanged, list is
            // still the first node and the whole chain goes back for the next key.
            dir_entry_give_chain(list);
        }
    });
}

// Sorting by type finds each extension once; the order it gives is the one
// compare_entries sets, over a full pool of alike and unalike extensions.
TEST_F(directory_model, sorting_by_type_follows_compare_entries) {
    const char* extensions[] = {"", ".C", ".TXT", ".TX", ".T", ".EXE", ".C"};
    std::vector<std::string> names;
    for (int i = 0; i < dir_entry_pool_size; ++i) {
        // Multiplying by this odd number wraps at 32 bits and scatters the names. For i = 1, h is
        // 2654435761, so h % 9000 + 1000 is 3761 and h % 7 is 5, which gives "F37611.EXE". The
        // scattered part always has four digits, so the index after it keeps any two names apart.
        unsigned h = unsigned(i) * 2654435761u;
        names.push_back("F" + std::to_string(h % 9000 + 1000) + std::to_string(i) + extensions[h % 7]);
    }
    // Filled in a second loop because each file points into a string of names: growing that vector
    // could move the strings and leave the pointers dangling.
    std::vector<file> files;
    for (int i = 0; i < dir_entry_pool_size; ++i)
        files.push_back({names[std::size_t(i)].c_str(), 0, 0, 0, i % 50 == 0});
    run_shell([&] {
        directory_model_init();
        dirs_data().sort_key = sort_keys::type;
        // The list uses up the whole pool, so the sort has to work with no free entry to take.
        dir_entry* list = sort_entries(-1, make_list(files));
        int count = 0;
        for (dir_entry* e = list; e; e = e->next, ++count) {
            if (e->next) {
                // Strictly less, not equal, holds because no two names are alike.
                EXPECT_LT(compare_entries(e, e->next), 0) << e->name << " before " << e->next->name;
            }
        }
        // A node dropped while relinking would pass the pairwise check, so the count is needed
        // too.
        EXPECT_EQ(count, dir_entry_pool_size);
        dir_entry_give_chain(list);
    });
}

TEST_F(directory_model, date_compares_to_the_minute) {
    run_shell([&] {
        directory_model_init();
        // The day fills the lowest bits of a packed date, so day + 1 below is 4 February.
        const std::uint16_t day = packed_date(2001, 2, 3);
        dir_entry* list = make_list({{"A", 0, day, packed_time(10, 15, 2)},
                                     {"B", 0, day, packed_time(10, 15, 58)},
                                     {"C", 0, day, packed_time(10, 16, 0)},
                                     {"D", 0, std::uint16_t(day + 1), 0}});
        dir_entry* a = list;
        dir_entry* b = a->next;
        dir_entry* c = b->next;
        dir_entry* d = c->next;
        // A negative result puts the first argument first. A and B pack to 20961 and 20989, both
        // 655 once the five bits of seconds are shifted out, while C is 20992, or 656.
        EXPECT_EQ(compare_by_key(a, b, sort_keys::date), 0);  // same minute
        EXPECT_GT(compare_by_key(a, c, sort_keys::date), 0);  // c is later
        EXPECT_LT(compare_by_key(d, c, sort_keys::date), 0);  // a later day wins over any time
        // Ties keep the order in which the list came in on a re-sort.
        dirs_data().sort_key = sort_keys::date;
        list = sort_entries(-1, list);
        EXPECT_EQ(names(list), "D C A B");
        EXPECT_EQ(names(sort_entries(-1, list)), "D C A B");
    });
}

// Sizes of 2 GiB and more (the top bit set) are the largest, not negative.
TEST_F(directory_model, size_compares_the_whole_unsigned_size) {
    run_shell([&] {
        directory_model_init();
        dirs_data().sort_key = sort_keys::size;
        // Compared as signed numbers, TWO and FOUR would be negative and the order would be SMALL
        // FOUR TWO.
        dir_entry* list = make_list({{"SMALL", 1}, {"TWO", 0x80000000u}, {"FOUR", 0xFFFFFFFFu}});
        EXPECT_EQ(names(sort_entries(-1, list)), "FOUR TWO SMALL");
    });
}

TEST_F(directory_model, pools_hand_out_at_the_head_and_run_dry) {
    run_shell([&] {
        directory_model_init();
        dir_entry* first = dir_entry_take();
        EXPECT_EQ(first, &dirs_data().entries[0]);
        dir_entry_give(first);
        EXPECT_EQ(dir_entry_take(), first);  // last in, first out
        int taken = 1;
        dir_entry* chain = first;
        // The chain is built backwards from this node, so its link must be null for the walk in
        // dir_entry_give_chain to end.
        chain->next = nullptr;
        while (dir_entry* e = dir_entry_take()) {
            e->next = chain;
            chain = e;
            ++taken;
        }
        EXPECT_EQ(taken, dir_entry_pool_size);
        dir_entry_give_chain(chain);
        // An empty chain is allowed and must leave the free list as it was, which the count below
        // confirms.
        dir_entry_give_chain(nullptr);
        int free_count = 0;
        for (dir_entry* e = dirs_data().free_entries; e; e = e->next) ++free_count;
        EXPECT_EQ(free_count, dir_entry_pool_size);

        folder_list* lists[folder_list_pool_size];
        // Takes every folder list, so that the next request has to fail with null and a released
        // one is the only one that can come back.
        for (auto& l : lists) {
            l = folder_list_get('C', "DOCS", "*", "*", 0x10);
            ASSERT_NE(l, nullptr);
        }
        EXPECT_STREQ(lists[0]->path, "C:\\DOCS\\*.*");
        EXPECT_EQ(lists[0]->attributes, 0x10);
        EXPECT_EQ(folder_list_get('C', "", "*", "*", 0x10), nullptr);
        folder_list_release(lists[2]);
        EXPECT_EQ(folder_list_get('A', "", "*", "*", 0x10), lists[2]);
        EXPECT_EQ(dirs_data().used_lists, lists[2]);
    });
}

TEST_F(directory_model, object_lookup) {
    run_shell([&] {
        directory_model_init();
        dir_entry* list = make_list({{"A"}, {"B"}, {"C"}});
        list->object = 7;
        list->next->object = 9;
        // Two entries share object 9, and the lookup must give the first of them in list order.
        list->next->next->object = 9;
        EXPECT_EQ(dir_entry_of_object(list, 9), list->next);
        EXPECT_EQ(dir_entry_of_object(list, 3), nullptr);
    });
}

TEST(join_path, parts) {
    struct {
        char drive;
        const char *folder, *name, *extension, *expected;
    } cases[] = {
        {'C', "", "*", "*", "C:\\*.*"},           {'C', "DOCS", "", "", "C:\\DOCS"},
        {'C', "DOCS", "", "TXT", "C:\\DOCS"},  // no name: the extension is dropped
        {'A', "X\\Y", "*", "*", "A:\\X\\Y\\*.*"}, {'B', "", "GO", "", "B:\\GO"},
    };
    // An empty folder must not double the backslash: drive B with "GO" gives "B:\GO".
    for (auto& c : cases) {
        char out[path_size];
        join_path(c.drive, c.folder, c.name, c.extension, out);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(join_path, a_path_too_long_is_cut_inside_its_buffer) {
    char out[path_size + 8];
    std::memset(out, 'Z', sizeof out);
    // Uncut, the path would take 3 + 64 + 1 + 8 = 76 characters. The eight spare bytes of Z show
    // whether the terminator lands inside path_size.
    std::string folder(64, 'F');
    join_path('C', folder.c_str(), "NAME", "EXT", out);
    EXPECT_EQ(text_length(out), unsigned(path_size - 1));
    EXPECT_EQ(out[path_size], 'Z');
}

TEST(split_path, with_a_drive) {
    struct {
        const char *path, *folder, *name, *extension;
        char drive;
    } cases[] = {
        {"C:\\LETTERS\\OLD\\MAY.TXT", "LETTERS\\OLD", "MAY", "TXT", 'C'},
        {"A:FOO", "", "FOO", "", 'A'},
        {"C:\\*.*", "", "*", "*", 'C'},
        {"D:\\V1.0\\README", "V1.0", "README", "", 'D'},  // a dot in a folder name does not count
    };
    for (auto& c : cases) {
        // Room for 64, 8 and 3 characters, each with its terminator.
        char drive = 0, folder[65], name[9], extension[4];
        split_path(c.path, &drive, folder, name, extension);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_STREQ(folder, c.folder) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(extension, c.extension) << c.path;
    }
}

TEST(split_path, parts_longer_than_their_buffers_are_cut) {
    char drive = 0, folder[65], name[9 + 4], extension[4 + 4];
    // With no zeros in the buffers beforehand, the string comparisons pass only if split_path ends
    // the cut parts itself, after 8 and 3 characters.
    std::memset(name, 'Z', sizeof name);
    std::memset(extension, 'Z', sizeof extension);
    split_path("C:\\TOOLONGNAME.EXTRA", &drive, folder, name, extension);
    EXPECT_STREQ(name, "TOOLONGN");
    EXPECT_STREQ(extension, "EXT");
}

}  // namespace

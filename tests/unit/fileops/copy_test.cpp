// Copies through the engine as a drop asks for them: whole trees with their
// dates, times and attributes, merges into a folder of the same name, a
// folder copied into its own parent under a new name, and the refusals.
#include <sys/stat.h>

#include <chrono>

#include "tests/unit/fileops/fileops_fixture.h"

namespace {

using copying = fileops_fixture;
namespace fs = std::filesystem;

TEST_F(copying, a_tree_keeps_contents_dates_times_and_attributes_hidden_files_inside_included) {
    write_text("SRC/A.TXT", "hello");
    write_text("SRC/F/G/DEEP.TXT", "deep");
    write_text("SRC/F/H.SYS", "hidden");
    write_text("SRC/RO.TXT", "read only");
    std::filesystem::create_directories(host("DST"));
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(host("SRC/A.TXT"), old_time);
    ::chmod(host("SRC/RO.TXT").c_str(), 0444);
    const bool attributes = set_dos_attributes("SRC/F/H.SYS", "0x6");
    std::int16_t result = 0;
    run("", [&] { result = copy_into(items_of("SRC"), "C:\\DST\\*.*"); });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    EXPECT_EQ(contents("DST/A.TXT"), "hello");
    EXPECT_EQ(contents("DST/F/G/DEEP.TXT"), "deep");
    EXPECT_EQ(contents("DST/F/H.SYS"), "hidden");
    EXPECT_EQ(contents("DST/RO.TXT"), "read only");
    // DOS keeps the time in steps of two seconds.
    const auto apart = fs::last_write_time(host("DST/A.TXT")) - old_time;
    EXPECT_LT(std::chrono::abs(apart), std::chrono::seconds(2));
    EXPECT_EQ(fs::status(host("DST/RO.TXT")).permissions() & fs::perms::owner_write, fs::perms::none);
    if (attributes) {
        char value[16] = {};
        ASSERT_GT(::getxattr(host("DST/F/H.SYS").c_str(), "user.DOSATTRIB", value, sizeof value - 1), 0);
        EXPECT_STREQ(value, "0x6");
    }
    EXPECT_EQ(names_in(host("DST")), (std::set<std::string>{"A.TXT", "F", "RO.TXT"}));
}

TEST_F(copying, a_folder_dropped_on_a_folder_item_merges_into_one_of_the_same_name) {
    write_text("X/A/NEW.TXT", "new");
    write_text("Y/A/OLD.TXT", "old");
    write_text("Y/B/KEEP.TXT", "keep");
    run("", [&] {
        app_entry folder{};
        folder.kind = item_kinds::folder;
        folder_list* target = folder_list_get('C', "Y", "*", "*", 0x10);
        read_folder(target);
        for (const char* onto : {"A", "B"}) {
            dir_entry* item = target->entries;
            while (item && std::strcmp(item->name, onto) != 0) item = item->next;
            ASSERT_NE(item, nullptr);
            file_operation_request source = items_of("X", {"A"});
            const file_operation_result done = copy_to_folder(source, target->path, &folder, item);
            EXPECT_EQ(done.ran, 1);
            EXPECT_STREQ(done.destination, (std::string("C:\\Y\\") + onto + "\\*.*").c_str());
        }
    });
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(contents("Y/A/NEW.TXT"), "new");  // onto A: merged
    EXPECT_EQ(contents("Y/A/OLD.TXT"), "old");
    EXPECT_FALSE(exists("Y/A/A"));
    EXPECT_EQ(contents("Y/B/A/NEW.TXT"), "new");  // onto B: a folder inside it
}

TEST_F(copying, a_folder_dropped_on_a_window_showing_a_folder_of_its_name_goes_inside_it) {
    write_text("X/A/NEW.TXT", "new");
    write_text("Y/A/OLD.TXT", "old");
    run("", [&] { EXPECT_EQ(copy_into(items_of("X", {"A"}), "C:\\Y\\A\\*.*"), 1); });
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(contents("Y/A/A/NEW.TXT"), "new");
    EXPECT_FALSE(exists("Y/A/NEW.TXT"));
}

TEST_F(copying, a_folder_copied_into_its_own_parent_asks_for_a_new_name) {
    write_text("P/A/F.TXT", "f");
    run("", [&] {
        user(dump_line("asked.json") + "key Escape\ntype B\nkey Enter\n");
        EXPECT_EQ(copy_into(items_of("P", {"A"}), "C:\\P\\*.*"), 1);
        EXPECT_EQ(contents("P/B/F.TXT"), "f");
        // A name that exists merges into that folder, where F.TXT is
        // already (Enter replaces it).
        write_text("P/A/G.TXT", "g");
        user("key Escape\ntype B\nkey Enter\nkey Enter\n");
        EXPECT_EQ(copy_into(items_of("P", {"A"}), "C:\\P\\*.*"), 1);
        EXPECT_EQ(contents("P/B/G.TXT"), "g");
        EXPECT_FALSE(exists("P/B/A"));
        // An empty name, or Skip, stops the operation.
        write_text("P/A/H.TXT", "h");
        user("key Enter\n" + click_on(fileops_resources::conflict_tree, fileops_resources::cancel));
        EXPECT_EQ(copy_into(items_of("P", {"A"}), "C:\\P\\*.*"), 1);
        EXPECT_EQ(copy_into(items_of("P", {"A"}), "C:\\P\\*.*"), 1);
        EXPECT_FALSE(exists("P/B/H.TXT"));
    });
    EXPECT_EQ(dialog_of("asked.json", {2, 3}), "dialog 11|A|") << "the old name and an empty new name";
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(names_in(host("P")), (std::set<std::string>{"A", "B"}));
}

TEST_F(copying, a_folder_that_cannot_be_made_shows_the_disk_systems_error) {
    write_text("S/A/F.TXT", "f");
    std::int16_t result = 0;
    run("key Enter\n", [&] { result = copy_into(items_of("S", {"A"}), "D:\\*.*"); });  // no drive D:
    EXPECT_EQ(result, 1);
    EXPECT_EQ(alerts, std::vector<std::string>{"error 15"});
}

// Failures that passed for success: no memory for the copy buffer, and a
// folder item whose path does not fit the destination.
TEST_F(copying, no_memory_for_the_copy_says_so_and_copies_nothing) {
    write_text("S/A.TXT", "a");
    std::filesystem::create_directories(host("DST"));
    std::int16_t result = 1;
    run("key Enter\n", [&] {
        // Everything DOS can give is taken but a little.
        const std::uint32_t largest = dos_largest_block();
        ASSERT_GT(largest, 1024u);
        ASSERT_NE(dos_alloc(largest - 1024), 0u);
        result = copy_into(items_of("S"), "C:\\DST\\*.*");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(alerts, std::vector<std::string>{"error 8"});
    EXPECT_TRUE(fs::is_empty(host("DST")));
}

TEST_F(copying, a_folder_item_whose_path_does_not_fit_is_refused) {
    write_text("S/A.TXT", "a");
    const std::string deep = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG";
    write_text(deep + "/LONGNAME.EXT/KEEP.TXT", "k");
    std::string folder = deep;
    for (char& c : folder)
        if (c == '/') c = '\\';
    const std::string window = "C:\\" + folder + "\\*.*";
    file_operation_result done;
    run("key Enter\n", [&] {
        // The folder item LONGNAME.EXT of that folder's window.
        dir_entry item{};
        item.attributes = folder_attribute;
        std::strcpy(item.name, "LONGNAME.EXT");
        app_entry kind{};
        kind.kind = item_kinds::folder;
        file_operation_request request = items_of("S");
        done = copy_to_folder(request, window.c_str(), &kind, &item);
    });
    EXPECT_EQ(done.ran, 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("nested any"), std::string::npos) << alerts[0];
    EXPECT_EQ(names_in(host(deep + "/LONGNAME.EXT")), std::set<std::string>{"KEEP.TXT"});
    EXPECT_EQ(names_in(host(deep)), std::set<std::string>{"LONGNAME.EXT"});
}

TEST_F(copying, a_folder_nested_deeper_than_the_walk_reaches_is_not_copied_at_all) {
    write_text("T/A.TXT", "a");
    write_text("T/1/2/3/4/5/6/7/8/F.TXT", "too deep");
    std::filesystem::create_directories(host("DST"));
    std::int16_t result = 1;
    run("key Enter\n", [&] { result = copy_into(items_of("", {"T"}), "C:\\DST\\*.*"); });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("eight levels"), std::string::npos) << alerts[0];
    EXPECT_TRUE(fs::is_empty(host("DST")));
}

TEST_F(copying, the_confirmation_shows_counts_of_a_thousand_and_more_whole_and_counts_down_to_zero) {
    for (int i = 0; i < 1234; ++i) write_text("MANY/F" + std::to_string(i) + ".TXT", "");
    write_text("FEW/SUB/ONE.TXT", "1");
    write_text("FEW/TWO.TXT", "2");
    std::filesystem::create_directories(host("DST"));
    std::string files_left, folders_left;
    run("", [&] {
        confirm_copies() = 1;
        user(dump_line("many.json") + click_on(fileops_resources::copy_tree, fileops_resources::cancel));
        EXPECT_EQ(copy_into(items_of("", {"MANY"}), "C:\\DST\\*.*"), 1);
        user(dump_line("few.json") + "key Enter\n");
        EXPECT_EQ(copy_into(items_of("", {"FEW"}), "C:\\DST\\*.*"), 1);
        files_left = field_text(fileops_resources::copy_tree, fileops_resources::count_files);
        folders_left = field_text(fileops_resources::copy_tree, fileops_resources::count_folders);
    });
    EXPECT_EQ(dialog_of("many.json", {2, 3}), "dialog 9|1|1234") << "folders, then files";
    EXPECT_EQ(dialog_of("few.json", {2, 3}), "dialog 9|2|2");
    EXPECT_FALSE(exists("DST/MANY"));  // cancelled
    EXPECT_EQ(contents("DST/FEW/SUB/ONE.TXT"), "1");
    EXPECT_EQ(files_left, "0");
    EXPECT_EQ(folders_left, "0");
}

// The bytes are copied by the disk system (E8h) where it offers that, and
// through the engine's copy buffer on a DOS that answers E8h with "invalid
// function": the same copies either way, larger than the buffer or empty.
TEST_F(copying, files_are_copied_whole_with_or_without_the_disk_systems_copy_between_handles) {
    std::string large(200000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = char('a' + (i * 7 + i / 251) % 26);
    write_text("SRC/LARGE.DAT", large);
    write_text("SRC/EMPTY.DAT", "");
    write_text("SRC/SMALL.TXT", "small");
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "with E8h" : "without E8h");
        fs::remove_all(host("DST"));
        fs::create_directories(host("DST"));
        int copy_calls = 0;
        run("", [&] {
            // A DOS in front of the disk system that may not know E8h.
            const far_address disk_system = machine.interrupts.vector(0x21);
            const far_address in_front = machine.interrupts.install_native([&](host::registers& r) {
                if (r.ah() == 0xE8) {
                    ++copy_calls;
                    if (!offered) return r.fail(1);
                }
                machine.interrupts.call(disk_system, r);
            });
            machine.interrupts.set_vector(0x21, in_front);
            EXPECT_EQ(copy_into(items_of("SRC"), "C:\\DST\\*.*"), 1);
            machine.interrupts.set_vector(0x21, disk_system);
        });
        EXPECT_TRUE(alerts.empty()) << alerts.front();
        EXPECT_EQ(copy_calls, 3) << "one E8h a file";
        EXPECT_EQ(contents("DST/LARGE.DAT"), large);
        EXPECT_EQ(contents("DST/EMPTY.DAT"), "");
        EXPECT_EQ(contents("DST/SMALL.TXT"), "small");
    }
}

// A large file is copied a chunk at a time, by E8h or through the copy
// buffer, and Escape stops the copy between two chunks: no part of the
// file stays under any name, and the alert says nothing was done.
TEST_F(copying, escape_between_two_chunks_of_a_large_file_leaves_no_part_of_it) {
    write_text("SRC/BIG.DAT", std::string(9u << 20, 'b'));
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "with E8h" : "without E8h");
        fs::remove_all(host("DST"));
        fs::create_directories(host("DST"));
        bool slow = true;
        alerts.clear();
        run("key Escape\nkey Enter\n", [&] {
            const far_address disk_system = machine.interrupts.vector(0x21);
            const far_address in_front = machine.interrupts.install_native([&](host::registers& r) {
                // The first chunk takes two seconds: the safe point after
                // it takes the Escape line.
                if (slow && (r.ah() == 0xE8 || r.ah() == 0x3F)) {
                    display->wait_ms(2 * host::headless_presenter::line_ms);
                    slow = false;
                }
                if (r.ah() == 0xE8 && !offered) return r.fail(1);
                machine.interrupts.call(disk_system, r);
            });
            machine.interrupts.set_vector(0x21, in_front);
            EXPECT_EQ(copy_into(items_of("SRC"), "C:\\DST\\*.*"), 1);
            machine.interrupts.set_vector(0x21, disk_system);
        });
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find("Stopped: 0 files"), std::string::npos) << alerts[0];
        EXPECT_TRUE(fs::is_empty(host("DST"))) << "a part of the file stayed";
    }
}

}  // namespace

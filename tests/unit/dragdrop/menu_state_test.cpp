// The menu state from the selection, and the Output command's list, on the
// real menu bar of KORVANE.RSC through the window services.
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "config/registry.h"
#include "dirs/dirs.h"
#include "host/disk_system/disk_system.h"
#include "platform/text.h"
#include "shell/menu_commands.h"
#include "shell/menu_state.h"
#include "tests/unit/dragdrop/selection_fixture.h"

namespace {

using items = std::set<std::int16_t>;

// The menu items the rules can change, and the two they never touch.
const std::int16_t ruled_items[] = {18, 19, 21, 22, 23, 25, 26, 27, 29, 30, 32, 33, 34, 35, 37, 38, 40};

// Desktop icons for the hard disk C: (icon 0), the diskette A: (icon 1), the
// hard disk given the diskette's icon and the trash; a window showing C:\LETTERS with a program, a text, a document of
// an installed program, a folder and a file no entry matches.
class menu_fixture : public selection_fixture {
protected:
    // The handle (7) and the root object (2) differ on purpose of use: current_window takes the
    // handle and current_root the object, so code that mixes the two picks a window that is not
    // there.
    static constexpr std::int16_t window_handle = 7, window_root = 2;
    std::int16_t hard = 0, diskette = 0, hard_as_diskette = 0, trash = 0;
    // Filled by build(true) alone, which appends without clearing, so a test calls it once. Index
    // 0 is GO.EXE, 1 A.TXT, 2 LETTER.DOC, 3 OLD and 4 NOTES.ZZ9; the values are object numbers in
    // the screen tree.
    std::vector<std::int16_t> lines;  // by file name order below
    folder_list* folder = nullptr;
    unsigned pool_used = 0;

    // Appends the text to the configuration's text pool and returns where it now lies, for an
    // entry to point at. The terminating zero counts in pool_used: EDIT.EXE moves it on by 9, so
    // the next text starts right behind that zero.
    char* pool_text(const char* text) {
        char* at = config_data().text_pool + pool_used;
        copy_text(text, at);
        pool_used += text_length(text) + 1;
        return at;
    }
    // Sets each field it knows by hand. The object stays -1 and the drive 0 for a plain pattern
    // entry; desktop_icon replaces both afterwards for an entry that stands on the desktop.
    app_entry* entry(std::uint16_t kind, std::uint16_t flags, const char* name, const char* types,
                     std::int16_t icon = 0) {
        app_entry* e = app_entry_new(1);
        e->kind = kind;
        e->flags = flags;
        e->name = pool_text(name);
        e->doc_types = pool_text(types);
        e->icon = icon;
        e->doc_icon = 0;
        e->object = -1;
        e->drive = 0;
        e->x = e->y = 0;
        return e;
    }
    // Makes a pair: an object in the screen tree and the configuration entry that refers to it
    // through e->object. The icon number goes into the entry alone, since add_icon gives each tree
    // object icon 0. The drive is stored as the code of its letter, and stays 0 for the trash.
    std::int16_t desktop_icon(std::uint16_t kind, std::int16_t icon, const char* label, std::int16_t y,
                              char drive = 0) {
        std::int16_t n = add_icon(0, y);
        app_entry* e = entry(kind, app_flags::desktop, label, "", icon);
        e->object = n;
        e->drive = std::uint16_t(drive);
        return n;
    }

    // The disk system marks A: a diskette; C: is a hard disk.
    std::filesystem::path drives_folder;
    std::unique_ptr<host::disk_system> disks;
    // Both drives map to the same empty host folder, because these tests build their directory
    // entries in memory. The process id in its name keeps test processes running side by side out
    // of each other's folder.
    void SetUp() override {
        drives_folder = std::filesystem::temp_directory_path() / ("korvane-menu-" + std::to_string(::getpid()));
        std::filesystem::create_directories(drives_folder);
        disks = std::make_unique<host::disk_system>(
            machine, std::vector<host::drive_setting>{{'A', drives_folder, true, ""}, {'C', drives_folder, false, ""}});
        disks->set_console_echo(false);
        disks->install();
    }
    // The disk system goes before the folder its drives point to, the reverse of SetUp.
    void TearDown() override {
        selection_fixture::TearDown();
        disks.reset();
        std::filesystem::remove_all(drives_folder);
    }

    // Lays out the whole scene: pools emptied, then the pattern entries, the icons and, on
    // request, the window with its files. With window_open false it returns before the window
    // part, leaving folder null and lines empty.
    void build(bool window_open) {
        app_pool_init();
        directory_model_init();
        entry(item_kinds::folder, 0, "*", "");
        entry(item_kinds::file, 0, "", "*.TXT");          // texts
        entry(item_kinds::file, 0, "*.EXE", "");          // programs
        entry(item_kinds::file, 0, "EDIT.EXE", "*.DOC");  // an installed program and its documents
        hard = desktop_icon(item_kinds::disk, 0, "Hard disk", 20, 'C');
        diskette = desktop_icon(item_kinds::disk, 1, "Diskette", 70, 'A');
        // Shares drive C: with the first icon and icon number 1 with the diskette, so a rule that
        // looked at the icon would answer differently from one that looks at the drive.
        hard_as_diskette = desktop_icon(item_kinds::disk, 1, "Work", 120, 'C');
        trash = desktop_icon(item_kinds::trash, 2, "Trash", 400);
        if (!window_open) return;

        folder = folder_list_get('C', "LETTERS", "*", "*", 0x10);
        ASSERT_NE(folder, nullptr);
        root_reset(window_root, 200, 100, 300, 200);
        ws_object_order(screen_tree_address(), window_root, -1);
        // The window's record is found from its root: the slot is the root's distance from
        // first_window_root.
        desk_window& w = desk_windows()[window_root - first_window_root];
        w.handle = window_handle;
        w.root = window_root;
        w.folder = folder;
        // link holds the address of the pointer to fill next, first the list head, then each
        // entry's next. The first entry thus needs no special case, and the store after the loop
        // ends the list.
        dir_entry** link = &folder->entries;
        std::int16_t y = 0;
        for (const char* name : {"GO.EXE", "A.TXT", "LETTER.DOC", "OLD", "NOTES.ZZ9"}) {
            dir_entry* e = dir_entry_take();
            std::memset(e, 0, sizeof *e);
            copy_text(name, e->name);
            // OLD alone carries attribute 0x10, which makes it the folder among the five lines.
            e->attributes = texts_equal(name, "OLD") ? 0x10 : 0;
            e->object = item_alloc(window_root, 0, y, 360, 16);
            lines.push_back(e->object);
            y = std::int16_t(y + 18);
            *link = e;
            link = &e->next;
        }
        *link = nullptr;
    }
    void select(std::initializer_list<std::int16_t> objects) {
        for (std::int16_t n = first_item_object; n <= last_item_object; ++n) screen_tree()[n].state = 0;
        for (std::int16_t n : objects) screen_tree()[n].state = object_states::selected;
    }
    // Runs the update, then reads the disabled bit of each ruled item from the menu in machine
    // memory. The result is the full set of enabled items, so comparing it catches an item wrongly
    // left on as well as one wrongly off. The menu keeps its state between calls: later rows of a
    // table also show that items get switched back.
    items enabled_after_update() {
        far_address menu = ws_resource_item(0, 0);
        update_menu_state(menu);
        items out;
        for (std::int16_t i : ruled_items)
            if (!(far_read_word(object_field_address(menu, i, object_fields::state)) & object_states::disabled))
                out.insert(i);
        return out;
    }
};

const items view_items = {29, 30, 32, 33, 34, 35};
// Takes base by value, so view_items and the other shared sets stay as they are.
items with(items base, std::initializer_list<std::int16_t> more) {
    base.insert(more);
    return base;
}

// Items 21, 22, 23 and 38 are in none of the expected sets here: without a window they stay off
// whatever is selected.
TEST_F(menu_fixture, with_no_window_open_the_desktop_selection_decides) {
    run("", [&] {
        build(false);
        current_window() = 0;
        current_root() = desktop_object;
        struct row {
            const char* what;
            std::vector<std::int16_t> chosen;
            items enabled;
        };
        const row rows[] = {
            {"nothing", {}, with(view_items, {26, 27, 40})},
            {"a disk that cannot be formatted", {hard}, with(view_items, {18, 19, 27, 37, 40})},
            {"a formattable disk", {diskette}, with(view_items, {18, 19, 25, 27, 37, 40})},
            // Format follows the drive, not the icon Install icon gave it.
            {"a hard disk with the diskette icon", {hard_as_diskette}, with(view_items, {18, 19, 27, 37, 40})},
            {"the trash", {trash}, with(view_items, {19, 27, 40})},
            {"two disks", {hard, diskette}, with(view_items, {27, 40})},
        };
        for (const row& r : rows) {
            SCOPED_TRACE(r.what);
            // Selection bits from the previous row would otherwise add to this one and turn a
            // single choice into a multiple one.
            for (std::int16_t n = first_item_object; n <= last_item_object; ++n) screen_tree()[n].state = 0;
            for (std::int16_t n : r.chosen) screen_tree()[n].state = object_states::selected;
            EXPECT_EQ(enabled_after_update(), r.enabled);
        }
    });
}

TEST_F(menu_fixture, in_an_open_window_each_kind_of_item_rules_out_its_own_commands) {
    run("", [&] {
        build(true);
        current_window() = window_handle;
        current_root() = window_root;
        const std::int16_t program = lines[0], document = lines[1], installed_document = lines[2],
                           folder_item = lines[3];
        // An open window adds 21, 22 and 23 to the items that stay on for any selection.
        const items window_on = with(view_items, {21, 22, 23, 27, 40});
        struct row {
            const char* what;
            std::vector<std::int16_t> chosen;
            items enabled;
        };
        // Items 18 and 19 need exactly one selected line, 38 one program, and 26 goes off once the
        // folder is selected. A program with a document therefore drops 18, 19 and 38 but keeps
        // 26.
        const row rows[] = {
            {"nothing", {}, with(window_on, {26})},
            {"a document", {document}, with(window_on, {18, 19, 26})},
            {"a program", {program}, with(window_on, {18, 19, 26, 38})},
            // Matched as a document, but its entry names one program: it
            // counts as a program file, so Install application stays.
            {"a document of an installed program", {installed_document}, with(window_on, {18, 19, 26, 38})},
            {"a folder", {folder_item}, with(window_on, {18, 19})},
            {"a program and a document", {program, document}, with(window_on, {26})},
            {"a file no entry matches counts as a document", {lines[4]}, with(window_on, {18, 19, 26})},
        };
        for (const row& r : rows) {
            SCOPED_TRACE(r.what);
            for (std::int16_t n = first_item_object; n <= last_item_object; ++n) screen_tree()[n].state = 0;
            for (std::int16_t n : r.chosen) screen_tree()[n].state = object_states::selected;
            EXPECT_EQ(enabled_after_update(), r.enabled);
        }

        // The desktop current while a window is open: the window items stay on.
        current_window() = 0;
        // The window record keeps its handle and root, only the current pair moves to the desktop.
        // The selected hard disk then brings 18, 19 and 37, while 21 to 23 remain from the window.
        current_root() = desktop_object;
        for (std::int16_t n = first_item_object; n <= last_item_object; ++n) screen_tree()[n].state = 0;
        screen_tree()[hard].state = object_states::selected;
        EXPECT_EQ(enabled_after_update(), with(window_on, {18, 19, 37}));
    });
}

TEST_F(menu_fixture, save_desktop_and_command_line_are_never_touched_and_separators_always_off) {
    run("", [&] {
        build(false);
        far_address menu = ws_resource_item(0, 0);
        // Both are switched off beforehand, so an update that enabled them would show.
        for (std::int16_t i : {41, 42}) ws_menu_enable(menu, i, 0);
        update_menu_state(menu);
        auto state = [&](std::int16_t i) { return far_read_word(object_field_address(menu, i, object_fields::state)); };
        for (std::int16_t i : {41, 42}) EXPECT_TRUE(state(i) & object_states::disabled) << i;
        for (std::int16_t i : {20, 24, 31, 39}) EXPECT_TRUE(state(i) & object_states::disabled) << i;
    });
}

TEST_F(menu_fixture, output_lists_the_selected_names_after_the_folder_path) {
    run("", [&] {
        // Skips the first byte of the tail and reads up to a zero, so build_output_tail has to
        // terminate the text it writes.
        auto tail_text = [] { return std::string(reinterpret_cast<char*>(command_tail()) + 1); };
        build(false);
        build_output_tail();
        EXPECT_EQ(tail_text(), "") << "no window open";

        build(true);
        current_window() = window_handle;
        current_root() = window_root;
        // Two lines that are not neighbours: the names must follow the order of the folder's list,
        // with one comma between them and the path once in front.
        screen_tree()[lines[1]].state = object_states::selected;
        screen_tree()[lines[4]].state = object_states::selected;
        build_output_tail();
        EXPECT_EQ(tail_text(), "C:\\LETTERS\\A.TXT,NOTES.ZZ9");

        screen_tree()[lines[1]].state = screen_tree()[lines[4]].state = 0;
        build_output_tail();
        EXPECT_EQ(tail_text(), "C:\\LETTERS\\") << "nothing selected: the path alone";
    });
}

// A long path and many selected names: the list stops, after a whole name,
// while at least a name and its comma still fit the 128-byte command tail.
TEST_F(menu_fixture, a_long_output_list_is_cut_after_a_whole_name_inside_the_command_tail) {
    run("", [&] {
        app_pool_init();
        directory_model_init();
        entry(item_kinds::file, 0, "*", "*.*");
        // Without its closing pattern the path takes 63 characters. Each name takes 12 and a comma
        // 1, so the text grows to 75, 88, 101 and 114; a fifth name would make 127, over the limit
        // of 126.
        const std::string path = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDE\\*.*";
        folder = folder_list_get('C', "", "*", "*", 0x10);
        ASSERT_NE(folder, nullptr);
        copy_text(path.c_str(), folder->path);
        root_reset(window_root, 200, 100, 300, 200);
        ws_object_order(screen_tree_address(), window_root, -1);
        desk_window& w = desk_windows()[0];
        w.handle = window_handle;
        w.root = window_root;
        w.folder = folder;
        current_window() = window_handle;
        current_root() = window_root;
        // Drops the three characters of the pattern but keeps the backslash, giving the start of
        // the uncut list that the result is compared with.
        std::string all = path.substr(0, path.size() - 3);
        dir_entry** link = &folder->entries;
        for (int i = 0; i < 20; ++i) {
            dir_entry* e = dir_entry_take();
            std::memset(e, 0, sizeof *e);
            // Counting from 1000 keeps the names equally long, so the point of the cut can be
            // worked out.
            std::string name = "FILE" + std::to_string(1000 + i) + ".TXT";
            copy_text(name.c_str(), e->name);
            e->object = item_alloc(window_root, 0, std::int16_t(i * 18), 360, 16);
            screen_tree()[e->object].state = object_states::selected;
            all += (i ? "," : "") + name;
            *link = e;
            link = &e->next;
        }
        *link = nullptr;
        // A byte after the tail shows any overrun.
        command_tail()[command_tail_size - 1] = 0x5A;
        build_output_tail();
        std::string text = reinterpret_cast<char*>(command_tail()) + 1;
        EXPECT_EQ(all.compare(0, text.size(), text), 0) << text;
        // A comma next in the uncut list proves two things: the last name is complete, and further
        // names were left out.
        EXPECT_EQ(all[text.size()], ',') << "cut after a whole name";
        // The text, a blank and the carriage return must fit: 126 bytes at most.
        EXPECT_LE(text.size(), 126u);
        // It stopped only once 16 bytes or fewer were left after it.
        EXPECT_LE(command_tail_size - 1 - (1 + int(text.size()) + 1), 16);
        EXPECT_EQ(command_tail()[command_tail_size - 1], 0x5A);
    });
}

}  // namespace

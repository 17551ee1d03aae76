// Windows over a real drive: showing a folder with its title and info line,
// going up one level with the close box until the window closes, falling
// back to the root when a folder has gone, re-reading every window that
// shows a changed folder, and the window slots saved and restored.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "config/config_storage.h"
#include "shell/menu_commands.h"
#include "tests/unit/windows/views_fixture.h"

namespace {

// Drives whole window operations against a host folder that SetUp fills before the shell starts.
// Each test body runs inside run(), where services, windows and directory pools exist; tests that
// need an origin make the desktop icon first and then open folders from it. The tests change files
// on the host behind the shell's back and check titles, info lines, stacking order and the saved
// slots. Where an error alert is expected, its texts are read back from a dump file.
class life_fixture : public views_fixture {
protected:
    // Stays 0 until make_disk_icon has run, so a test that wants a real origin must call that
    // before open_on.
    std::int16_t disk_icon = 0;

    // These sizes decide the info lines. The root holds README and folder A: 10 bytes in 2 items.
    // A holds 100 + 23 bytes and folder B: 123 bytes in 3 items. A folder counts as an item but
    // adds no bytes.
    void SetUp() override {
        views_fixture::SetUp();
        write_file("README", 10);
        write_file("A/ONE.TXT", 100);
        write_file("A/TWO.TXT", 23);
        write_file("A/B/DEEP.TXT", 5);
    }

    // A desktop icon to open windows from, as the desktop would have one.
    void make_disk_icon() {
        disk_icon = item_alloc(desktop_object, 16, 400, 64, 40);
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_GT(disk_icon, 0);
        tree_object& o = screen_tree()[disk_icon];
        o.type = object_types::icon;
        o.flags = o.state = 0;
        o.spec = far_address_of(&icon_of_object()[disk_icon]);
    }

    // Returns a value, so it cannot use the ASSERT macros, which need a void function. The window
    // comes back even when show_folder fails; the failure is only recorded.
    desk_window* open_on(const char* folder, const rect& outline = {32, 60, 400, 250}) {
        desk_window* w = window_alloc(disk_icon);
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        EXPECT_EQ(show_folder(w, 1, disk_icon, 'C', folder, "*", "*", outline), 1);
        return w;
    }
    static std::string path_of(const desk_window* w) { return w->folder ? w->folder->path : "(none)"; }
    // As before a start: no window open, every list given back.
    static void close_every_window() {
        // The loop ends because window_free takes the top window off the stack. The list is
        // released and the pointer cleared first, so the freed window does not keep a list that
        // was given back.
        while (desk_window* w = top_window()) {
            if (w->folder) folder_list_release(w->folder);
            w->folder = nullptr;
            window_free(w);
        }
    }
};

TEST_F(life_fixture, a_folder_shows_its_title_info_line_and_items) {
    run([&] {
        make_disk_icon();
        desk_window* w = open_on("");
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->title, " C:\\ ");
        EXPECT_STREQ(w->info, "10 bytes in 2 items");
        // Opening a window must move all of these together: current window, current root, active
        // handle and top of the stack.
        EXPECT_EQ(current_window(), w->handle);
        EXPECT_EQ(current_root(), w->root);
        EXPECT_EQ(active_handle(), w->handle);
        EXPECT_EQ(top_window(), w);
        EXPECT_EQ(children_of(w->root).size(), 2u);

        desk_window* a = open_on("A");
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->title, " C:\\A\\ ");
        EXPECT_STREQ(a->info, "123 bytes in 3 items");
        EXPECT_EQ(top_window(), a);
    });
}

TEST_F(life_fixture, the_close_box_goes_up_one_level_and_finally_closes) {
    run([&] {
        make_disk_icon();
        desk_window* w = open_on("A\\B");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(path_of(w), "C:\\A\\B\\*.*");
        // With 0 each call climbs one level, from A\B to A to the root. At the root there is
        // nothing above, so the same call closes the window.
        close_level(w, 0);
        EXPECT_EQ(path_of(w), "C:\\A\\*.*");
        EXPECT_STREQ(w->title, " C:\\A\\ ");
        close_level(w, 0);
        EXPECT_EQ(path_of(w), "C:\\*.*");
        EXPECT_EQ(open_window_count(), 1);
        close_level(w, 0);
        EXPECT_EQ(open_window_count(), 0);
        EXPECT_EQ(top_window(), nullptr);
        // With no window left, the current root falls back to the desktop and both handles become
        // 0.
        EXPECT_EQ(current_window(), 0);
        EXPECT_EQ(current_root(), desktop_object);
        EXPECT_EQ(active_handle(), 0);

        // Close window closes a window showing a subfolder at once.
        desk_window* deep = open_on("A\\B");
        ASSERT_NE(deep, nullptr);
        close_level(deep, 1);
        EXPECT_EQ(open_window_count(), 0);
    });
}

TEST_F(life_fixture, a_folder_that_has_gone_falls_back_to_the_root_and_the_window_below_becomes_active) {
    run([&] {
        make_disk_icon();
        desk_window* low = open_on("");
        desk_window* w = open_on("A\\B", {64, 100, 300, 200});
        ASSERT_NE(w, nullptr);
        // Removes B together with its parent A, so the nearest folder left to show is the root.
        std::filesystem::remove_all(root / "A");
        refresh_top_window();
        EXPECT_EQ(path_of(w), "C:\\*.*");
        EXPECT_STREQ(w->title, " C:\\ ");
        // Only README is left; the text says "items" even for one.
        EXPECT_STREQ(w->info, "10 bytes in 1 items");

        close_window(w);
        EXPECT_EQ(top_window(), low);
        EXPECT_EQ(active_handle(), low->handle);
        EXPECT_EQ(current_window(), low->handle);
    });
}

// The texts of the alert the dump at `file` shows, joined; "(no alert)".
std::string alert_in(const std::filesystem::path& file) {
    // Parsing without exceptions turns a missing or broken dump into a discarded value. A dump
    // without a "dialog" entry yields null there, so both cases end as "(no alert)".
    std::ifstream in(file);
    nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
    if (d.is_discarded() || !d["dialog"].is_object()) return "(no alert)";
    std::string text;
    for (const nlohmann::json& o : d["dialog"]["objects"]) text += o.value("text", std::string()) + "|";
    return text;
}

TEST_F(life_fixture, a_folder_removed_on_the_host_shows_the_error_and_the_window_stays_where_it_was) {
    // The dump lies beside the drive's host folder, not in it, so it cannot turn up as an item of
    // drive C:.
    const std::filesystem::path dump = root.parent_path() / (root.filename().string() + "-alert.json");
    run([&] {
        make_disk_icon();
        desk_window* w = open_on("");
        ASSERT_NE(w, nullptr);
        // A copy, so the check below compares with the text from before the failed call.
        std::string info = w->info;
        // The user opens folder A, which went away on the host after the
        // window listed it.
        std::filesystem::remove_all(root / "A");
        // Queued before the call because the alert comes up inside it: the dump records the alert,
        // then Enter dismisses it.
        user("dump " + dump.string() + "\nkey Enter\n");
        std::string folder = "A";
        show_path_in_window(w, 0, 'C', folder.c_str(), "*", "*");
        EXPECT_NE(alert_in(dump).find("folder cannot be found"), std::string::npos) << alert_in(dump);
        EXPECT_EQ(path_of(w), "C:\\*.*");
        EXPECT_EQ(w->info, info);
        EXPECT_EQ(open_window_count(), 1);
    });
    std::filesystem::remove(dump);
}

TEST_F(life_fixture, windows_of_a_folder_gone_before_they_are_read_again_close_with_the_error) {
    const std::filesystem::path dump = root.parent_path() / (root.filename().string() + "-alert.json");
    run([&] {
        make_disk_icon();
        desk_window* low = open_on("");
        desk_window* a = open_on("A", {64, 100, 300, 200});
        ASSERT_TRUE(low && a);
        // A copy into A finished just as A went away on the host.
        std::filesystem::remove_all(root / "A");
        user("dump " + dump.string() + "\nkey Enter\n");
        // Unlike refresh_top_window, which falls back to the root, this closes the window whose
        // folder has gone. Do not use a after this call; low shows the root and stays open.
        refresh_path_windows(a);
        EXPECT_NE(alert_in(dump).find("folder cannot be found"), std::string::npos) << alert_in(dump);
        EXPECT_EQ(open_window_count(), 1);
        EXPECT_EQ(top_window(), low);
    });
    std::filesystem::remove(dump);
}

TEST_F(life_fixture, a_drive_whose_host_folder_is_gone_opens_no_window_and_says_why) {
    // Must lie outside root here, since the test deletes root before the dump is written.
    const std::filesystem::path dump = root.parent_path() / (root.filename().string() + "-alert.json");
    run([&] {
        make_disk_icon();
        // Still open in the disk system, removed on the host: it must not
        // pass for an empty disk.
        std::filesystem::remove_all(root);
        user("dump " + dump.string() + "\nkey Enter\n");
        desk_window* w = window_alloc(disk_icon);
        ASSERT_NE(w, nullptr);
        // Called directly because open_on expects success. A result of 0 leaves the window
        // allocated but without a folder, so the test frees it itself and has no list to release.
        EXPECT_EQ(show_folder(w, 1, disk_icon, 'C', "", "*", "*", {32, 60, 400, 250}), 0);
        EXPECT_EQ(w->folder, nullptr);
        EXPECT_NE(alert_in(dump).find("folder cannot be found"), std::string::npos) << alert_in(dump);
        window_free(w);
        EXPECT_EQ(open_window_count(), 0);
    });
    std::filesystem::remove(dump);
}

TEST_F(life_fixture, windows_of_a_changed_folder_are_all_read_again) {
    run([&] {
        make_disk_icon();
        desk_window* low = open_on("A", {32, 60, 300, 200});
        desk_window* other = open_on("", {48, 80, 300, 200});
        desk_window* top = open_on("A", {64, 100, 300, 200});
        ASSERT_TRUE(low && other && top);
        // Adds 7 bytes and one item to A: 123 + 7 = 130 bytes in 4 items. The root's own listing
        // does not change, so other keeps its text.
        write_file("A/NEW.TXT", 7);
        refresh_path_windows(top);
        EXPECT_STREQ(low->info, "130 bytes in 4 items");
        EXPECT_STREQ(top->info, "130 bytes in 4 items");
        EXPECT_STREQ(other->info, "10 bytes in 2 items");
        // The lowest window that shows the folder ends as the current one.
        EXPECT_EQ(current_window(), low->handle);
        // Shows that the window's items were rebuilt too, not just its info text.
        EXPECT_EQ(children_of(top->root).size(), 4u);
    });
}

TEST_F(life_fixture, saved_windows_come_back_in_their_order_and_scroll_positions) {
    run([&] {
        make_disk_icon();
        // With DEEP.TXT the folder holds 41 files, enough lines for row 5 to be a valid scroll
        // position in a window 150 pixels high.
        for (int i = 0; i < 40; ++i) write_file("A/B/F" + std::to_string(i) + ".TXT", std::size_t(i));
        view_command(30);  // text lines
        desk_window* first = open_on("", {32, 60, 300, 200});
        desk_window* second = open_on("A\\B", {100, 90, 400, 150});
        desk_window* third = open_on("A", {200, 120, 300, 200});
        ASSERT_TRUE(first && second && third);
        scroll_to(second, 1, 5);
        const std::int16_t second_row = second->first_row;
        ASSERT_EQ(second_row, 5);
        window_to_top(first);  // stacking now: second, third, first

        save_window_state();
        // Slots run from the bottom window to the top one, so reopening them in slot order
        // rebuilds the stacking. The first unused slot has an empty path and origin 0.
        const window_slot* slots = window_slots();
        EXPECT_STREQ(slots[0].path, "C:\\A\\B\\*.*");
        EXPECT_STREQ(slots[1].path, "C:\\A\\*.*");
        EXPECT_STREQ(slots[2].path, "C:\\*.*");
        EXPECT_STREQ(slots[3].path, "");
        EXPECT_EQ(slots[3].origin_object, 0);
        EXPECT_EQ(slots[0].first_row, second_row);
        EXPECT_EQ(slots[0].origin_object, disk_icon);
        // The window was opened at x 100, which is not on the 16-pixel grid, yet the slot holds a
        // multiple of 16.
        EXPECT_EQ(slots[0].x % 16, 0);
        rect outline;
        ws_window_get_rect(second->handle, 5, outline);
        EXPECT_EQ(slots[0].w, outline.w);

        // A start with the same slots: close everything, then restore.
        close_every_window();
        restore_windows();
        EXPECT_EQ(open_window_count(), 3);
        // Depth counts upwards, 2 being the lowest of the three windows and 4 the top one. The old
        // window pointers are not used after the close.
        EXPECT_EQ(path_of(window_at_depth(2)), "C:\\A\\B\\*.*");
        EXPECT_EQ(path_of(window_at_depth(3)), "C:\\A\\*.*");
        EXPECT_EQ(path_of(window_at_depth(4)), "C:\\*.*");
        EXPECT_EQ(window_at_depth(2)->first_row, second_row);
        EXPECT_STREQ(window_slots()[0].path, "C:\\A\\B\\*.*");
    });
}

TEST_F(life_fixture, a_saved_folder_that_cannot_be_entered_is_dropped_at_start) {
    run([&] {
        make_disk_icon();
        window_slot* slots = window_slots();
        // SetUp never creates GONE, so only the second path can be entered.
        const char* paths[] = {"C:\\GONE\\*.*", "C:\\A\\*.*"};
        for (int i = 0; i < 2; ++i) {
            slots[i] = {};
            std::snprintf(slots[i].path, sizeof slots[i].path, "%s", paths[i]);
            slots[i].x = 40, slots[i].y = 60, slots[i].w = 300, slots[i].h = 200;
            slots[i].origin_object = disk_icon;
        }
        restore_windows();
        EXPECT_EQ(open_window_count(), 1);
        // The surviving window moves up into slot 0 and slot 1 is cleared, so no gap is left in
        // front of a used slot.
        EXPECT_STREQ(slots[0].path, "C:\\A\\*.*");
        EXPECT_STREQ(slots[1].path, "");
        EXPECT_EQ(slots[1].origin_object, 0);
    });
}

TEST_F(life_fixture, a_window_saved_on_a_larger_screen_is_moved_then_shrunk_onto_this_one) {
    run(
        [&] {
            // Saved on 640 x 480 near its bottom right corner, restored on
            // 640 x 200: moved left and up first; only its height, larger
            // than the desktop, shrinks.
            window_slot& slot = window_slots()[0];
            slot = {};
            std::snprintf(slot.path, sizeof slot.path, "%s", "C:\\A\\*.*");
            // On a desktop 640 wide the right edge would be 720, so x moves left by 80 to 240 and
            // the width stays 400. Shrinking before moving would cut the width to 320.
            slot.x = 320, slot.y = 300, slot.w = 400, slot.h = 300;
            restore_windows();
            ASSERT_EQ(open_window_count(), 1);
            rect outline, desk;
            ws_window_get_rect(desk_windows()[0].handle, 5, outline);
            ws_window_get_rect(0, 4, desk);
            EXPECT_EQ(outline.w, 400);
            EXPECT_EQ(outline.x + outline.w, desk.x + desk.w);
            EXPECT_EQ(outline.y, desk.y);
            EXPECT_EQ(outline.h, desk.h);
            // A window wider than the screen keeps its left edge on it.
            slot = {};
            std::snprintf(slot.path, sizeof slot.path, "%s", "C:\\A\\*.*");
            // Spans -100 to 800, wider than the desktop, so both the left edge and the width end
            // up equal to the desktop's.
            slot.x = -100, slot.y = 20, slot.w = 900, slot.h = 100;
            // A window left open from the first half would make the count below 2.
            close_every_window();
            restore_windows();
            ASSERT_EQ(open_window_count(), 1);
            ws_window_get_rect(top_window()->handle, 5, outline);
            EXPECT_EQ(outline.x, desk.x);
            EXPECT_EQ(outline.w, desk.w);
        },
        {640, 200, 2});
}

TEST_F(life_fixture, a_slot_without_an_origin_opens_its_window_without_the_effect) {
    run([&] {
        window_slot& slot = window_slots()[0];
        slot = {};
        std::snprintf(slot.path, sizeof slot.path, "%s", "C:\\A\\*.*");
        slot.x = 48, slot.y = 60, slot.w = 300, slot.h = 200;
        slot.origin_object = 0;
        restore_windows();
        ASSERT_EQ(open_window_count(), 1);
        desk_window* w = &desk_windows()[0];
        ASSERT_NE(w->handle, 0);
        EXPECT_STREQ(w->info, "123 bytes in 3 items");
        ASSERT_NE(w->folder, nullptr);
        // ONE.TXT, TWO.TXT and folder B.
        EXPECT_EQ(w->folder->count, 3);
        EXPECT_FALSE(children_of(w->root).empty());
        // The point lies inside 48 to 348 by 60 to 260, so finding this handle shows that the
        // window is really on the screen and not merely filled in.
        EXPECT_EQ(ws_window_find(100, 100), w->handle);
        EXPECT_STREQ(slot.path, "C:\\A\\*.*");
    });
}

}  // namespace

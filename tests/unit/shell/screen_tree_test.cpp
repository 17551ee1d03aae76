// The screen tree and the window records against the real window services:
// the links the services keep, the stacking of window roots, allocation of
// roots, items and records, and the lookups.
#include <gtest/gtest.h>

#include <vector>

#include "config/config_storage.h"
#include "config/registry.h"
#include "dirs/dirs.h"
#include "platform/text.h"
#include "services_fixture.h"
#include "windows/screen_tree.h"
#include "windows/views_storage.h"

namespace {

// Checks how objects of the screen tree and window records are handed out, linked, stacked, found
// and given back. Each test runs its body through run_started, so the shell is registered and the
// work areas are read before windows_init builds the tree. The tree is one shared array: object 0
// holds the desktop, object 1, and the window roots 2 to 5, while items 6 to 132 hang below the
// desktop or a window root. Raising and closing windows shows up as the order of object 0's
// children, bottom first.
class screen_tree_test : public services_fixture {
protected:
    // The children of an object by walking `next` until it links back.
    static std::vector<int> children(int parent) {
        std::vector<int> out;
        // Stops at both ends a list can have: -1 for a parent without children, and the last
        // child's link back to the parent. The test n > parent covers both because children have
        // higher numbers than their parent here.
        for (int n = screen_tree()[parent].first_child; n > parent; n = screen_tree()[n].next) out.push_back(n);
        return out;
    }
    // Gives the slots different corners, (32,40), (48,60), (64,80) and (80,100), so a window that
    // took the wrong slot shows in its position. Call it before window_alloc, which takes the
    // root's rectangle from the slot.
    static void give_slots_outlines() {
        for (int k = 0; k < window_slot_count; ++k) {
            window_slot& slot = window_slots()[k];
            slot.x = std::int16_t(32 + 16 * k);
            slot.y = std::int16_t(40 + 20 * k);
            slot.w = 300;
            slot.h = 200;
        }
    }
};

TEST_F(screen_tree_test, start_builds_root_desktop_and_four_free_window_roots) {
    run_started([&] {
        windows_init();
        const tree_object& root = screen_tree()[0];
        EXPECT_EQ(root.type, object_types::root);
        EXPECT_EQ(root.spec, 0u);
        EXPECT_EQ(object_rect(screen_tree(), 0).w, metrics().width);
        EXPECT_EQ(object_rect(screen_tree(), 0).h, metrics().height);
        EXPECT_EQ(children(0), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(screen_tree()[5].next, 0);  // the last child links back to its parent
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(screen_tree()[n].type, object_types::box) << n;
            EXPECT_EQ(object_spec(screen_tree(), std::int16_t(n)), window_root_spec) << n;
            EXPECT_EQ(screen_tree()[n].first_child, -1) << n;
        }
        // A next of -1 marks an item as free; a linked item has a sibling or its parent there
        // instead.
        for (int n = first_item_object; n <= last_item_object; ++n) ASSERT_EQ(screen_tree()[n].next, -1) << n;
        EXPECT_EQ(screen_tree_address(), far_address_of(screen_tree()));
        EXPECT_EQ(open_window_count(), 0);
        // With no window open there is no top window, although object 0
        // still has the four free roots as children.
        EXPECT_EQ(top_window(), nullptr);
    });
}

TEST_F(screen_tree_test, item_objects_run_out_after_127_and_come_back_with_their_parent) {
    run_started([&] {
        windows_init();
        std::int16_t root = root_alloc(10, 30, 200, 100);
        ASSERT_EQ(root, first_window_root);
        std::vector<int> taken;
        // item_alloc returns 0 when nothing is left. Object 0 is the tree's root, so the value
        // can't be mistaken for an item.
        for (std::int16_t n; (n = item_alloc(root, 1, 2, 3, 4)) != 0;) taken.push_back(n);
        ASSERT_EQ(taken.size(), 127u);
        EXPECT_EQ(taken.front(), first_item_object);
        EXPECT_EQ(taken.back(), last_item_object);
        EXPECT_EQ(children(root), taken);  // each added as the last child, in order
        // Object 132 is the last item, 6 + 127 - 1, and its height is the last argument of
        // item_alloc.
        EXPECT_EQ(object_rect(screen_tree(), 132).h, 4);

        // One call does two things: it frees the items below the root, and the empty rectangle
        // makes the root itself free.
        root_reset(root, 0, 0, 0, 0);
        EXPECT_EQ(screen_tree()[root].first_child, -1);
        EXPECT_EQ(screen_tree()[root].last_child, -1);
        for (int n : taken) ASSERT_EQ(screen_tree()[n].next, -1) << n;
        // The root is free again and the lowest item is handed out first.
        EXPECT_EQ(root_alloc(0, 0, 5, 5), first_window_root);
        EXPECT_EQ(item_alloc(desktop_object, 0, 0, 1, 1), first_item_object);
        EXPECT_EQ(children(desktop_object), (std::vector<int>{first_item_object}));
    });
}

TEST_F(screen_tree_test, the_lowest_free_item_is_handed_out_whoever_freed_it) {
    run_started([&] {
        windows_init();
        std::int16_t root = root_alloc(10, 30, 200, 100);
        // Items of the desktop and the window taken in turn: 6 7 8 9 10 11.
        std::vector<int> desk, window;
        for (int i = 0; i < 3; ++i) {
            // The turns leave 6, 8 and 10 with the desktop and 7, 9 and 11 with the window, so the
            // reset below opens gaps between items still in use.
            desk.push_back(item_alloc(desktop_object, 0, 0, 1, 1));
            window.push_back(item_alloc(root, 0, 0, 1, 1));
        }
        root_reset(root, 10, 30, 200, 100);
        EXPECT_EQ(item_alloc(root, 0, 0, 1, 1), window[0]);
        // Taken without links, then freed: the same number comes back.
        std::int16_t loose = item_take(root);
        EXPECT_EQ(loose, window[1]);
        item_free(loose);
        EXPECT_EQ(item_alloc(root, 0, 0, 1, 1), window[1]);
        EXPECT_EQ(item_alloc(root, 0, 0, 1, 1), window[2]);
        // With 7, 9 and 11 taken again, the lowest free item is 12, which is the desktop's last
        // item, 10, plus 2.
        EXPECT_EQ(item_alloc(root, 0, 0, 1, 1), desk.back() + 2);
        // Freeing the window's items must leave the desktop's own chain 6, 8, 10 as it was.
        EXPECT_EQ(children(desktop_object), desk);
    });
}

TEST_F(screen_tree_test, root_reset_of_a_childless_root_only_changes_its_rectangle) {
    run_started([&] {
        windows_init();
        // An item under another parent, to show that resetting root 3 neither frees it nor unlinks
        // it.
        std::int16_t taken = item_alloc(desktop_object, 0, 0, 8, 8);
        root_reset(3, 7, 8, 9, 10);
        rect r = object_rect(screen_tree(), 3);
        EXPECT_EQ(r.x, 7);
        EXPECT_EQ(r.h, 10);
        EXPECT_EQ(children(0), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(children(desktop_object), (std::vector<int>{taken}));
    });
}

TEST_F(screen_tree_test, roots_are_free_while_their_width_or_height_is_zero) {
    run_started([&] {
        windows_init();
        EXPECT_EQ(root_alloc(0, 0, 10, 0), 2);  // stays free: taken again
        EXPECT_EQ(root_alloc(0, 0, 0, 10), 2);
        // The first call with both sizes above zero, so root 2 is now really taken and the next
        // call moves on to 3. After 5 there is none left and the result is 0.
        EXPECT_EQ(root_alloc(0, 0, 10, 10), 2);
        EXPECT_EQ(root_alloc(0, 0, 10, 10), 3);
        EXPECT_EQ(root_alloc(0, 0, 10, 10), 4);
        EXPECT_EQ(root_alloc(0, 0, 10, 10), 5);
        EXPECT_EQ(root_alloc(0, 0, 10, 10), 0);
    });
}

TEST_F(screen_tree_test, four_windows_take_the_slots_in_order_and_a_fifth_is_refused) {
    run_started([&] {
        windows_init();
        give_slots_outlines();
        std::vector<desk_window*> opened;
        for (int k = 0; k < 4; ++k) {
            // The argument is the object the window was opened from. A different one for each
            // window shows that each record keeps its own.
            desk_window* w = window_alloc(std::int16_t(6 + k));
            ASSERT_NE(w, nullptr) << k;
            opened.push_back(w);
            EXPECT_EQ(w, &desk_windows()[k]);
            EXPECT_EQ(w->root, first_window_root + k);
            EXPECT_GT(w->handle, 0);
            EXPECT_EQ(w->origin_object, 6 + k);
            // Whole columns and rows only: the integer division drops a part of a cell at the
            // edge.
            EXPECT_EQ(w->visible_cols, 300 / views_data().pitch_x);
            EXPECT_EQ(w->visible_rows, 200 / views_data().pitch_y);
            rect r = object_rect(screen_tree(), w->root);
            EXPECT_EQ(r.x, window_slots()[k].x);
            EXPECT_EQ(r.y, window_slots()[k].y);
        }
        EXPECT_EQ(open_window_count(), 4);
        EXPECT_EQ(window_alloc(10), nullptr);
        EXPECT_EQ(open_window_count(), 4);
        for (desk_window* w : opened) EXPECT_EQ(window_of_handle(w->handle), w);

        window_free(opened[1]);
        EXPECT_EQ(open_window_count(), 3);
        EXPECT_EQ(opened[1]->handle, 0);
        // Closing the second window frees root 3, which goes below the other window roots. The
        // order 1 2 3 4 5 becomes 1 3 2 4 5.
        EXPECT_EQ(children(0), (std::vector<int>{1, 3, 2, 4, 5}));  // moved right after object 1
    });
}

TEST_F(screen_tree_test, closing_the_bottom_of_three_windows_leaves_the_free_records_below) {
    run_started([&] {
        windows_init();
        give_slots_outlines();
        desk_window* w[3];
        for (int k = 0; k < 3; ++k) {
            w[k] = window_alloc(7);
            ASSERT_NE(w[k], nullptr);
            // Raising makes the root the last child of object 0. After the three rounds the order
            // is 1 5 2 3 4, so the unused root 5 is lowest and the windows lie above it in the
            // order they were opened.
            window_to_top(w[k]);
        }
        EXPECT_EQ(top_window(), w[2]);
        EXPECT_EQ(window_at_depth(1), &desk_windows()[3]);  // the free root stays at the bottom
        EXPECT_EQ(window_at_depth(2), w[0]);

        // Root 2 moves from the middle to just after the desktop, giving 1 2 5 3 4: two free
        // records at depths 1 and 2, then the two open windows.
        window_free(w[0]);
        EXPECT_EQ(window_at_depth(1)->handle, 0);
        EXPECT_EQ(window_at_depth(2)->handle, 0);
        EXPECT_EQ(window_at_depth(3), w[1]);
        EXPECT_EQ(window_at_depth(4), w[2]);
        EXPECT_EQ(top_window(), w[2]);
        // Depths run from 1 for the lowest window root to 4 for the top one; a number outside that
        // gives null.
        EXPECT_EQ(window_at_depth(0), nullptr);
        EXPECT_EQ(window_at_depth(5), nullptr);

        // Closing the top one makes the one below top.
        window_free(w[2]);
        EXPECT_EQ(top_window(), w[1]);
        window_free(w[1]);
        EXPECT_EQ(top_window(), nullptr);
    });
}

TEST_F(screen_tree_test, a_refused_window_gives_back_its_record_and_root) {
    run_started([&] {
        windows_init();
        give_slots_outlines();
        // Use up every window the services have.
        while (ws_window_create(0xFFFF, desk_work_area()) != -1) {}
        // A record and a root are still free here, so the refusal comes from the services. What
        // was taken before it has to be given back, or the root would stay lost to later windows.
        EXPECT_EQ(window_alloc(6), nullptr);
        EXPECT_EQ(open_window_count(), 0);
        EXPECT_EQ(desk_windows()[0].handle, 0);
        EXPECT_EQ(object_rect(screen_tree(), first_window_root).w, 0);
        EXPECT_EQ(root_alloc(0, 0, 1, 1), first_window_root);
    });
}

TEST_F(screen_tree_test, slots_without_an_outline_still_give_each_window_its_own_root) {
    run_started([&] {
        windows_init();  // no configuration read: every slot is all 0
        desk_window* first = window_alloc(6);
        desk_window* second = window_alloc(6);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // A root with width or height 0 counts as free. If the empty outline were used as it is,
        // the second window would be given the first one's root.
        EXPECT_NE(first, second);
        EXPECT_NE(first->handle, second->handle);
        for (desk_window* w : {first, second}) {
            rect r = object_rect(screen_tree(), w->root);
            EXPECT_GT(r.w, 0);
            EXPECT_GT(r.h, 0);
            rect inside = r;
            EXPECT_EQ(rect_intersect(desk_work_area(), inside), 1);
        }
    });
}

TEST_F(screen_tree_test, next_selected_walks_only_the_parents_children) {
    run_started([&] {
        windows_init();
        std::int16_t a = item_alloc(desktop_object, 0, 0, 1, 1);
        std::int16_t b = item_alloc(desktop_object, 0, 0, 1, 1);
        std::int16_t c = item_alloc(desktop_object, 0, 0, 1, 1);
        std::int16_t root = root_alloc(0, 0, 9, 9);
        std::int16_t other = item_alloc(root, 0, 0, 1, 1);
        // Selected, but below a window root: the walk over the desktop's children must not find
        // it.
        screen_tree()[other].state = object_states::selected;
        // Starting from 0 means before the first child, and a result of 0 means no further
        // selected one.
        EXPECT_EQ(next_selected(screen_tree(), desktop_object, 0), 0);
        screen_tree()[a].state = object_states::selected;
        // The state is a set of bits, so an object that is also disabled still counts as selected.
        screen_tree()[c].state = object_states::selected | object_states::disabled;
        screen_tree()[b].state = object_states::window_item;
        EXPECT_EQ(next_selected(screen_tree(), desktop_object, 0), a);
        EXPECT_EQ(next_selected(screen_tree(), desktop_object, a), c);
        EXPECT_EQ(next_selected(screen_tree(), desktop_object, c), 0);  // the walk ends at the parent
        EXPECT_EQ(next_selected(screen_tree(), root, 0), other);
    });
}

TEST_F(screen_tree_test, field_addresses_and_labels_reach_the_objects_themselves) {
    run_started([&] {
        windows_init();
        std::int16_t n = item_alloc(desktop_object, 0, 0, 1, 1);
        far_write_word(object_field_address(screen_tree_address(), n, object_fields::state), 0x0041);
        EXPECT_EQ(screen_tree()[n].state, 0x0041);
        // The last object of the array, so a wrong object size in the address calculation would
        // show here most.
        far_write_word(object_field_address(screen_tree_address(), 132, object_fields::h), 77);
        EXPECT_EQ(screen_tree()[132].h, 77);

        char* label = frame_data().alert_output;
        copy_text("HARD DISK", label);
        icon_of_object()[n].label = far_address_of(label);
        // The label is reached in two steps: the object's spec points to its icon block, and the
        // block's label points to the text.
        screen_tree()[n].spec = far_address_of(&icon_of_object()[n]);
        EXPECT_EQ(object_label(n), label);
    });
}

TEST_F(screen_tree_test, item_of_object_on_the_desktop_and_in_a_window) {
    run_started([&] {
        windows_init();
        directory_model_init();
        app_pool_init();
        char* texts = config_data().text_pool;
        copy_text("*.TXT", texts);
        copy_text("", texts + 8);
        copy_text("EDIT.EXE", texts + 16);

        app_entry* disk = app_entry_new(1);
        *disk = app_entry{disk->next, app_flags::desktop, item_kinds::disk, 9, texts + 8, texts + 8, 1, 1, 'C', 0, 0};
        app_entry* editor = app_entry_new(1);
        *editor = app_entry{editor->next, 0, item_kinds::file, 0, texts + 16, texts, 5, 6, 0, 0, 0};

        // Neither null nor a real entry, so the check below proves that the lookup on the desktop
        // sets it to null. The 7 in is_program serves the same way to show a value left alone.
        dir_entry* found = reinterpret_cast<dir_entry*>(1);
        std::int16_t is_program = 7;
        // Window handle 0 stands for the desktop, where the entry is found by its object number,
        // here 9.
        EXPECT_EQ(item_of_object(0, 9, &found, &is_program), disk);
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(is_program, 7);  // left as it was on the desktop
        EXPECT_EQ(item_of_object(0, 10, &found, &is_program), nullptr);

        give_slots_outlines();
        desk_window* w = window_alloc(9);
        ASSERT_NE(w, nullptr);
        w->folder = folder_list_get('C', "", "*", "*", 0x10);
        ASSERT_NE(w->folder, nullptr);
        dir_entry* letter = dir_entry_take();
        dir_entry* program = dir_entry_take();
        // The folder's list is linked by hand, so the lookup depends on these two names and not on
        // what the disk holds.
        letter->next = program;
        program->next = nullptr;
        w->folder->entries = letter;
        copy_text("LETTER.TXT", letter->name);
        letter->attributes = 0;
        letter->object = 20;
        copy_text("EDIT.EXE", program->name);
        program->attributes = 0;
        program->object = 21;

        // LETTER.TXT fits the entry's pattern *.TXT, so the editor is found through a document and
        // is_program is 0. Below, EDIT.EXE is the entry's own program name, and the same entry
        // comes back with 1.
        EXPECT_EQ(item_of_object(w->handle, 20, &found, &is_program), editor);
        EXPECT_EQ(found, letter);
        EXPECT_EQ(is_program, 0);
        EXPECT_EQ(item_of_object(w->handle, 21, &found, &is_program), editor);
        EXPECT_EQ(found, program);
        EXPECT_EQ(is_program, 1);
        // A folder of that name is looked up as a folder, which nothing matches.
        program->attributes = 0x10;
        EXPECT_EQ(item_of_object(w->handle, 21, &found, &is_program), nullptr);
        EXPECT_EQ(item_of_object(w->handle, 22, &found, &is_program), nullptr);
        EXPECT_EQ(found, nullptr);
    });
}

}  // namespace

// The registry and the desktop through the real services: lookups and
// their precedence, the grid and snapping, stepping toward the trash, the
// icons placed in the screen tree with the drive map, the drag outlines,
// and the default configuration the host installs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/config_text.h"
#include "config/desktop_icons.h"
#include "config/registry.h"
#include "tests/unit/config/config_fixture.h"
#include "windows/desktop_objects.h"
#include "windows/screen_tree.h"

namespace {

class registry_fixture : public config_fixture {
protected:
    void SetUp() override {
        config_fixture::SetUp();
        put_standard_icons();
    }
    // Reads a text as the configuration; the grid is then 106 x 38 on the
    // 640 x 480 screen with icons of 32 x 24 (cells of 96 x 34).
    void read(const std::string& text) {
        put_shell_buffer(text);
        ASSERT_EQ(config_read(), 1);
        ASSERT_EQ(grid_step_x(), 106);
        ASSERT_EQ(grid_step_y(), 38);
        const rect& desk = desk_work_area();
        ASSERT_EQ(desk.y, 19);
        ASSERT_EQ(desk.h, 461);
    }
};

TEST_F(registry_fixture, find_app_for_takes_the_first_match_documents_before_names) {
    run("", [&] {
        read(
            "#T7F7F02FF   Trash@ @\r\n"  // the built-in entries come with the trash line
            "#F0408 PAINT.EXE@*.PIC@\r\n"
            "#F0409 *.EXE@*.DOC@\r\n"
            "#F040A EDIT.EXE@*.DOC,*.TXT@\r\n"
            "#F040B SAME.ZZ@*.ZZ@\r\n"
            "#D0C0C *.*@ @\r\n"
            "#M000000FF C *.*@*.*@\r\n");
        struct row {
            const char* name;
            std::uint16_t kind;
            std::int16_t doc_icon;  // of the entry found; 0 none
            std::int16_t is_program;
        } rows[] = {
            {"LETTER.DOC", 0, 10, 0},                           // the later line wins over *.EXE's documents
            {"EDIT.EXE", 0, 10, 1},   {"PAINT.EXE", 0, 9, 1},   // *.EXE of a later line before the program's own line
            {"PICTURE.PIC", 0, 8, 0}, {"SAME.ZZ", 0, 11, 0},    // both patterns match: a document
            {"NOTES.TXT", 0, 10, 0},  {"README.INF", 0, 7, 0},  // built-in: text documents
            {"GAME.COM", 0, 5, 1},                              // built-in: programs
            {"START.BAT", 0, 5, 1},   {"X.Q", 0, 5, 0},         // built-in catch-all, never the desktop entry's *.*
            {"LETTERS", 1, 12, 1},                              // the folder line before the built-in one
        };
        for (const row& r : rows) {
            SCOPED_TRACE(r.name);
            std::int16_t is_program = -7;
            const app_entry* e = find_app_for(0, r.kind, 0, r.name, &is_program);
            ASSERT_NE(e, nullptr);
            EXPECT_FALSE(e->flags & app_flags::desktop);
            EXPECT_EQ(e->doc_icon, r.doc_icon);
            EXPECT_EQ(is_program, r.is_program);
        }
        // Desktop entries never match names; no match leaves the out value alone.
        std::int16_t untouched = -7;
        EXPECT_EQ(find_app_for(0, item_kinds::disk, 0, "X.Q", &untouched), nullptr);
        EXPECT_EQ(find_app_for(0, 9, 0, "X.Q", &untouched), nullptr);
        EXPECT_EQ(untouched, -7);
    });
}

TEST_F(registry_fixture, desktop_objects_find_their_entries_and_nothing_else) {
    run("", [&] {
        read("#M000000FF C Hard disk@ @\r\n#T7F7F02FF   Trash@ @\r\n");
        tree_init();
        place_desktop_icons();
        const app_entry* disk = disk_entry_of_drive('C');
        ASSERT_NE(disk, nullptr);
        std::int16_t untouched = -7;
        EXPECT_EQ(find_app_for(1, 0, disk->object, "IGNORED", &untouched), disk);
        EXPECT_EQ(untouched, -7);
        EXPECT_EQ(find_app_for(1, 0, -1, "", &untouched), nullptr);
        EXPECT_EQ(find_app_for(1, 0, 100, "", &untouched), nullptr);
    });
}

TEST_F(registry_fixture, small_lookups_of_the_registry) {
    run("", [&] {
        read("#M000000FF C Hard disk@ @\r\n#F0405 PROG.EXE@ @\r\n#F0405 ?ROG.EXE@ @\r\n");
        struct row {
            const char* name;
            std::int16_t program;
        } rows[] = {{"PROG.EXE", 1}, {"*.EXE", 0}, {"?ROG.EXE", 0}, {"", 0}, {"A*", 1}};
        for (const row& r : rows) {
            app_entry e{};
            char text[16];
            std::snprintf(text, sizeof text, "%s", r.name);
            e.name = text;
            EXPECT_EQ(is_program_name(&e), r.program) << r.name;
        }
        EXPECT_EQ(fewer_than_two_disks(), 1);
        EXPECT_EQ(disk_entry_of_drive('A'), nullptr);
        app_entry* second = app_entry_new(0);  // a new disk icon goes at the tail
        ASSERT_NE(second, nullptr);
        *second = {second->next, 0x07, item_kinds::disk, -1, registry()->name, registry()->doc_types, 1, -1, 'A', 0, 0};
        app_entry* last = registry();
        while (last->next) last = last->next;
        EXPECT_EQ(last, second);
        EXPECT_EQ(fewer_than_two_disks(), 0);
        EXPECT_EQ(disk_entry_of_drive('A'), second);
        app_entry_remove(second);
        EXPECT_EQ(disk_entry_of_drive('A'), nullptr);
        EXPECT_EQ(app_entry_new(1), second);  // freed records are taken again first
        EXPECT_EQ(registry(), second);
    });
}

TEST_F(registry_fixture, snapping_rounds_to_the_grid_and_stays_on_the_desktop) {
    run("", [&] {
        read("#E0001\r\n");
        struct row {
            std::int16_t x, y;  // y relative to the desktop's top (19)
            std::int16_t snapped_x, snapped_y;
        } rows[] = {
            {0, 0, 0, 0},          {53, 19, 0, 0},  // exactly half a step rounds down
            {54, 20, 106, 38},     {159, 228, 106, 228},
            {160, 229, 212, 228},  {300, 0, 318, 0},  // left half: no leftover
            {380, 250, 428, 271},                     // right and lower half: pushed by the leftover (4 and 5)
            {600, 1000, 534, 423},                    // past the last place: the last place of the grid
            {2000, 0, 534, 0},     {-50, -15, 0, 0},
            {-200, -100, 0, 0},  // left of and above the first place: the first place
        };
        for (const row& r : rows) {
            std::int16_t x = 0, y = 0;
            snap_to_grid(r.x, std::int16_t(r.y + 19), &x, &y);
            EXPECT_EQ(x, r.snapped_x) << r.x << "," << r.y;
            EXPECT_EQ(y, r.snapped_y + 19) << r.x << "," << r.y;
        }
        // Every snapped place survives being written as grid indices and read back.
        for (std::int16_t px = -120; px < 760; px += 3)
            for (std::int16_t py = -30; py < 520; py += 7) {
                std::int16_t x = 0, y = 0, x2 = 0, y2 = 0;
                snap_to_grid(px, py, &x, &y);
                const std::int16_t column = std::int16_t(x / 106), row = std::int16_t((y - 19) / 38);
                snap_to_grid(std::int16_t(column * 106), std::int16_t(row * 38 + 19), &x2, &y2);
                ASSERT_EQ(x2, x) << px << "," << py;
                ASSERT_EQ(y2, y) << px << "," << py;
            }
    });
}

TEST_F(registry_fixture, stepping_toward_the_trash) {
    run("", [&] {
        read("#T7F7F02FF   Trash@ @\r\n");
        const app_entry* trash = registry()->next ? nullptr : registry();
        for (const app_entry* e = registry(); e; e = e->next)
            if (e->kind == item_kinds::trash) trash = e;
        ASSERT_NE(trash, nullptr);
        ASSERT_EQ(trash->x, 534);
        ASSERT_EQ(trash->y, 423 + 19);
        struct row {
            std::int16_t x, y, to_x, to_y;
        } rows[] = {
            {0, 19, 106, 19},      // further away horizontally
            {534, 19, 534, 57},    // straight above: down
            {634, 342, 528, 342},  // as far right as above: a horizontal step, toward it
            {534, 442, 640, 442},  // on the trash: one step right
            {534, 600, 534, 562},  // below: up
        };
        for (const row& r : rows) {
            std::int16_t x = 0, y = 0;
            step_toward_trash(r.x, r.y, &x, &y);
            EXPECT_EQ(x, r.to_x) << r.x << "," << r.y;
            EXPECT_EQ(y, r.to_y) << r.x << "," << r.y;
        }
        read("#M000000FF C Hard disk@ @\r\n");  // no trash: one step right
        std::int16_t x = 0, y = 0;
        step_toward_trash(0, 19, &x, &y);
        EXPECT_EQ(x, 106);
        EXPECT_EQ(y, 19);
    });
}

TEST_F(registry_fixture, desktop_icons_go_into_the_tree_and_the_drive_map) {
    run("", [&] {
        read(
            "#M000000FF C Hard disk@ @\r\n"
            "#M000101FF A Diskette@ @\r\n"
            "#M000250FF Q Far@ @\r\n"  // beyond P: no drive bit; icon 0x50 not loaded: record 0
            "#T7F7F02FF   Trash@ @\r\n");
        tree_init();
        place_desktop_icons();
        EXPECT_EQ(services->shell().drive_map()[0], 0x8000 | 0x2000);
        EXPECT_EQ(services->shell().drive_map()[1], 0x2000);  // drives shown with icon 0

        const tree_object* tree = screen_tree();
        EXPECT_EQ(tree[desktop_object].spec, host::window_services::desktop_appearance);
        EXPECT_EQ(tree[desktop_object].w, 640);
        EXPECT_EQ(tree[desktop_object].h, 480);
        std::vector<std::int16_t> children;
        for (std::int16_t o = tree[desktop_object].first_child; o > desktop_object; o = tree[o].next)
            children.push_back(o);
        std::vector<std::int16_t> objects;
        for (const app_entry* e = registry(); e; e = e->next) {
            if (!(e->flags & app_flags::desktop)) continue;
            SCOPED_TRACE(e->name);
            objects.push_back(e->object);
            const tree_object& o = tree[e->object];
            EXPECT_EQ(o.type, object_types::icon);
            EXPECT_EQ(o.state, 0);
            EXPECT_EQ(o.x, e->x);
            EXPECT_EQ(o.y, e->y);
            EXPECT_EQ(o.w, 96);
            EXPECT_EQ(o.h, 34);
            const icon_descriptor& d = icon_of_object()[e->object];
            EXPECT_EQ(o.spec, far_address_of(&d));
            EXPECT_EQ(std::uint32_t(d.label), far_address_of(e->name));
            EXPECT_EQ(d.icon_x, (96 - 32) / 2);
            EXPECT_EQ(d.letter & 0xFF, e->drive & 0xFF);
            const std::int16_t shown = e->icon < 8 ? e->icon : 0;
            EXPECT_EQ(object_icons()[e->object], shown);
            EXPECT_EQ(std::uint32_t(d.image), std::uint32_t(icon_templates()[shown].image));
            EXPECT_EQ(std::uint32_t(d.mask), std::uint32_t(icon_templates()[shown].mask));
        }
        EXPECT_EQ(children, objects);  // one child of the desktop per icon, in registry order

        // Rebuilding replaces the icons rather than adding to them.
        place_desktop_icons();
        std::size_t count = 0;
        for (std::int16_t o = tree[desktop_object].first_child; o > desktop_object; o = tree[o].next) ++count;
        EXPECT_EQ(count, 4u);
    });
}

TEST_F(registry_fixture, icons_without_a_free_object_stand_for_no_object) {
    run("", [&] {
        read("#M000000FF C Hard disk@ @\r\n#M000101FF A Diskette@ @\r\n#T7F7F02FF   Trash@ @\r\n");
        tree_init();
        // Window items hold all but one item object.
        while (item_alloc(first_window_root, 0, 0, 1, 1) != 0) {}
        std::int16_t last = 0;
        for (std::int16_t o = first_item_object; o <= last_item_object; ++o)
            if (screen_tree()[o].next != -1) last = o;
        root_reset(first_window_root, 0, 0, 0, 0);
        for (std::int16_t o = first_item_object; o < last; ++o) item_alloc(first_window_root, 0, 0, 1, 1);
        place_desktop_icons();
        int shown = 0;
        for (const app_entry* e = registry(); e; e = e->next) {
            if (!(e->flags & app_flags::desktop)) continue;
            if (e->object == -1) continue;
            ++shown;
            EXPECT_EQ(e->object, last);
        }
        EXPECT_EQ(shown, 1);
        std::int16_t untouched = 0;
        EXPECT_EQ(find_app_for(1, 0, -1, "", &untouched), nullptr);
    });
}

TEST_F(registry_fixture, the_drag_outlines_follow_the_icon_size) {
    run("", [&] {
        read("#E0001\r\n");
        const std::vector<std::int16_t> icon(icon_outline(), icon_outline() + 2 * icon_outline_points);
        EXPECT_EQ(icon, (std::vector<std::int16_t>{32, 0, 32, 24, 0, 24, 0, 34, 96, 34, 96, 24, 64, 24, 64, 0, 32, 0}));
        const std::vector<std::int16_t> text(text_outline(), text_outline() + 2 * text_outline_points);
        EXPECT_EQ(text, (std::vector<std::int16_t>{0, 0, 96, 0, 96, 16, 0, 16, 0, 0}));
    });
}

TEST_F(registry_fixture, the_installed_default_configuration_shows_two_disks_and_the_trash) {
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/resources/korvane.inf", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\x1A');
    put_system_file("KORVANE.INF", text);
    run("", [&] {
        ASSERT_EQ(config_read(), 1);
        struct row {
            std::uint16_t kind, drive;
            std::int16_t icon, x, y;
        } rows[] = {
            {item_kinds::disk, 'C', 0, 0, 19},
            {item_kinds::disk, 'A', 1, 0, 19 + 38},
            {item_kinds::trash, 0, 2, 534, 19 + 423},  // the far corner
        };
        for (const row& r : rows) {
            const app_entry* found = nullptr;
            for (const app_entry* e = registry(); e; e = e->next)
                if (e->kind == r.kind && e->drive == r.drive) found = e;
            ASSERT_NE(found, nullptr) << char(r.drive);
            EXPECT_EQ(found->icon, r.icon);
            EXPECT_EQ(found->x, r.x);
            EXPECT_EQ(found->y, r.y);
        }
        // Diskette images open with the machine's own INSERT.COM.
        std::int16_t is_program = -1;
        const app_entry* images = find_app_for(0, 0, 0, "GAME.IMA", &is_program);
        ASSERT_NE(images, nullptr);
        EXPECT_EQ(is_program, 0);
        EXPECT_STREQ(images->name, "INSERT.COM");
        EXPECT_EQ(images->doc_icon, 1);
        int entries = 0;
        for (const app_entry* e = registry(); e; e = e->next) ++entries;
        EXPECT_EQ(entries, 3 + 6 + 1);
        for (int i = 0; i < 4; ++i) EXPECT_STREQ(window_slots()[i].path, "");
        EXPECT_EQ(graphics->screen().sound_on(), true);
        EXPECT_EQ(saved_settings_record().confirm_deletes, 1);
        EXPECT_EQ(saved_settings_record().confirm_copies, 1);
    });
}

}  // namespace

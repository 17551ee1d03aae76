// The dialog routines against the real window services behind the trap,
// on the trees of the built KORVANE.RSC, with input from session scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/window_calls.h"
#include "tests/unit/platform/services_fixture.h"
#include "tests/unit/platform/shell_fixture.h"

namespace {

// Trees of KORVANE.RSC used here.
constexpr std::int16_t file_info = 1, trash_info = 5, new_folder = 12, preferences = 13;

class dialogs_fixture : public with_services<shell_fixture> {
protected:
    // The services with `script` as the user's input, then body as the shell.
    void run(const std::string& script, const std::function<void()>& body) {
        install_services(host::services_entry_bytes, {640, 480, 16}, script);
        load_resources();
        if (HasFatalFailure()) return;
        run_shell(body);
    }
    std::uint8_t pixel(int x, int y) { return graphics->screen().frame().at(x, y); }
    void set_pixel(int x, int y, std::uint8_t c) { graphics->screen().frame().at(x, y) = c; }

    static far_address tree(std::int16_t index) { return ws_resource_item(0, index); }
    static std::string text_of(far_address t, std::int16_t object) {
        char buffer[256];
        field_get_text(t, object, buffer);
        return buffer;
    }
};

TEST_F(dialogs_fixture, choice_of_two_reads_first_and_its_neighbour_and_clears_the_one_it_reads) {
    struct row {
        const char* what;
        std::uint16_t first, second;  // states before
        std::int16_t choice;
        std::uint16_t first_after, second_after;
    };
    const row rows[] = {
        {"first selected", 0x0001, 0, 1, 0, 0},
        {"second selected", 0, 0x0001, 0, 0, 0},
        {"neither", 0, 0x0008, -1, 0, 0x0008},
        {"both: first wins, second kept", 0x0001, 0x0001, 1, 0, 0x0001},
        {"whole state word cleared", 0x0009, 0, 1, 0, 0},
    };
    run("", [&] {
        const far_address t = tree(new_folder);
        for (const row& r : rows) {
            SCOPED_TRACE(r.what);
            dialog_set_state(t, 3, r.first);
            dialog_set_state(t, 4, r.second);
            EXPECT_EQ(choice_of_two(t, 3, 4), r.choice);
            EXPECT_EQ(dialog_state(t, 3), r.first_after);
            EXPECT_EQ(dialog_state(t, 4), r.second_after);
        }
        // The second call finds nothing: the first cleared the selection.
        dialog_set_state(t, 3, 0x0001);
        dialog_set_state(t, 4, 0);
        EXPECT_EQ(choice_of_two(t, 3, 4), 1);
        EXPECT_EQ(choice_of_two(t, 3, 4), -1);
        // Only the neighbour of first counts, whatever the second number is.
        dialog_set_state(t, 4, 0x0001);
        EXPECT_EQ(choice_of_two(t, 3, 2), 0);
    });
}

TEST_F(dialogs_fixture, radio_selected_gives_the_first_selected_of_the_group_and_clears_it) {
    run("", [&] {
        const far_address t = tree(preferences);  // speed buttons 12 to 16
        auto set = [&](std::initializer_list<int> selected) {
            for (std::int16_t o = 12; o <= 17; ++o) dialog_set_state(t, o, 0);
            for (int o : selected) dialog_set_state(t, std::int16_t(o), 0x0001);
        };
        set({14});
        EXPECT_EQ(radio_selected(t, 12, 5), 2);
        EXPECT_EQ(dialog_state(t, 14), 0);
        EXPECT_EQ(radio_selected(t, 12, 5), -1);

        set({12});
        EXPECT_EQ(radio_selected(t, 12, 5), 0);
        set({16});
        EXPECT_EQ(radio_selected(t, 12, 5), 4);
        set({13, 15});
        EXPECT_EQ(radio_selected(t, 12, 5), 1);
        EXPECT_EQ(dialog_state(t, 15), 0x0001);
        set({17});  // just past the group
        EXPECT_EQ(radio_selected(t, 12, 5), -1);
        EXPECT_EQ(dialog_state(t, 17), 0x0001);
    });
}

TEST_F(dialogs_fixture, state_from_bit_picks_the_state_by_the_masked_value) {
    struct row {
        std::uint16_t value, mask, expected;
    };
    const row rows[] = {
        {0x01, 0x01, 0x0001}, {0x20, 0x01, 0}, {0x21, 0x01, 0x0001}, {0x10, 0x30, 0x0001}, {0x00, 0xFFFF, 0}};
    run("", [&] {
        const far_address t = tree(file_info);
        for (const row& r : rows) {
            dialog_set_state(t, 9, 0x1234);
            state_from_bit(t, 9, r.value, r.mask, 0x0001, 0);
            EXPECT_EQ(dialog_state(t, 9), r.expected) << std::hex << r.value << " & " << r.mask;
        }
    });
}

TEST_F(dialogs_fixture, field_texts_round_trip_and_a_long_text_is_cut_at_its_buffer) {
    run("", [&] {
        const far_address t = tree(file_info);
        field_set_text(t, 2, "README  TXT");
        EXPECT_EQ(text_of(t, 2), "README  TXT");
        field_set_text(t, 2, "");
        EXPECT_EQ(text_of(t, 2), "");

        // A text far longer than the buffer fills it and no more: the next
        // field's text is untouched.
        field_set_text(t, 3, "1234");
        const std::string long_text(400, 'Q');
        field_set_text(t, 2, long_text.c_str());
        const std::string kept = text_of(t, 2);
        EXPECT_GT(kept.size(), 11u);
        EXPECT_LT(kept.size(), long_text.size());
        EXPECT_EQ(kept, std::string(kept.size(), 'Q'));
        EXPECT_EQ(text_of(t, 3), "1234");

        // Objects without a text descriptor read as empty and take nothing.
        field_set_text(t, 0, "x");
        EXPECT_EQ(text_of(t, 0), "");
    });
}

TEST_F(dialogs_fixture, dialog_run_edits_the_field_and_leaves_the_exit_button_selected) {
    run("type DOCS\nkey Backspace\ntype UMENT\nkey Enter\n", [&] {
        const far_address t = tree(new_folder);
        field_set_text(t, 2, "");
        EXPECT_EQ(dialog_run(t, 2), 1);
        EXPECT_EQ(text_of(t, 2), "DOCUMENT");
        // Enter chose the default button; it stays selected for the caller.
        EXPECT_EQ(dialog_state(t, 3) & 0x0001, 0x0001);
        EXPECT_EQ(choice_of_two(t, 3, 4), 1);
    });
}

TEST_F(dialogs_fixture, dialog_show_info_clears_its_ok_button_after_the_run) {
    run("key Enter\nkey Enter\n", [&] {
        const far_address t = tree(trash_info);
        dialog_run(t, 0);
        EXPECT_EQ(dialog_state(t, 7) & 0x0001, 0x0001);
        dialog_set_state(t, 7, 0);
        dialog_show_info(t, 7);
        EXPECT_EQ(dialog_state(t, 7), 0);
    });
}

TEST_F(dialogs_fixture, open_draws_centred_redraw_object_stays_inside_the_object_close_restores) {
    run("", [&] {
        const far_address t = tree(new_folder);
        rect area;
        ws_dialog_center(t, area);
        // The desktop drawn where the dialog goes (what a release draws).
        ws_dialog_screen_area(3, area);
        auto strip = [&] {  // 16 pixels inside the dialog's area
            std::vector<std::uint8_t> out;
            const int left = area.x + area.w / 4, y = area.y + area.h - 3;
            for (int x = left; x < left + 16; ++x) out.push_back(pixel(x, y));
            return out;
        };
        const std::vector<std::uint8_t> beneath = strip();
        dialog_open(t);
        // Centred in the screen below the menu bar, and drawn: the frame is
        // black at its left edge.
        ws_screen s;
        ws_screen_info(s);
        EXPECT_NEAR(area.x + area.w / 2, 320, 1);
        EXPECT_NEAR(area.y + area.h / 2, (480 + s.box_h) / 2, 1);
        const int mid_y = area.y + area.h / 2;
        bool framed = false;
        for (int x = area.x; x < area.x + 4; ++x) framed = framed || pixel(x, mid_y) != 0;
        EXPECT_TRUE(framed);

        // Spoil one pixel inside the name field and one in the dialog outside
        // it: redrawing the field mends only the first.
        std::int16_t fx = 0, fy = 0;
        ws_object_offset(t, 2, fx, fy);
        const int fw = std::int16_t(far_read_word(dialog_object_field(t, 2, dialog_field::w)));
        const int inside_x = fx + fw - 2, inside_y = fy + 1;
        const int outside_x = area.x + area.w / 2, outside_y = fy - 4;
        ASSERT_EQ(pixel(inside_x, inside_y), 0);
        ASSERT_EQ(pixel(outside_x, outside_y), 0);
        set_pixel(inside_x, inside_y, 1);
        set_pixel(outside_x, outside_y, 1);
        dialog_redraw_object(t, 2);
        EXPECT_EQ(pixel(inside_x, inside_y), 0);
        EXPECT_EQ(pixel(outside_x, outside_y), 1);
        dialog_redraw(t);
        EXPECT_EQ(pixel(outside_x, outside_y), 0);

        // Closing gives the screen beneath back.
        EXPECT_NE(strip(), beneath);
        dialog_close(t);
        EXPECT_EQ(strip(), beneath);
    });
}

}  // namespace

// The event handlers on a started desktop: which keys do anything, and the
// message table's rows that need no window.
#include <gtest/gtest.h>

#include "dirs/dirs.h"
#include "host/window_services/resource_files.h"
#include "services_fixture.h"
#include "shell/main_routine.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

class handlers_test : public services_fixture {
protected:
    // The desktop as start-up leaves it, without configuration or icons.
    void run_desktop(const std::function<void()>& body, const std::string& script = "") {
        install_services(host::services_entry_bytes, {640, 480, 16}, script);
        ASSERT_EQ(services->resources().load(machine, host::built_resource_file(), {8, 16}), std::nullopt);
        run_started([&] {
            frame_storage& s = frame_data();
            s.message_address = far_address_of(s.message_buffer);
            for (std::int16_t i = 0; i < resource_tree_count; ++i) s.resource_trees[i] = ws_resource_item(0, i);
            windows_init();
            directory_model_init();
            set_current_window(0, 0);
            ws_menu_bar(s.resource_trees[0], 1);
            body();
        });
    }
    static void post(std::int16_t code, std::int16_t w3 = 0, std::int16_t w4 = 0) {
        std::int16_t* m = message_buffer();
        for (int i = 0; i < 8; ++i) m[i] = 0;
        m[message_words::code] = code;
        m[3] = w3;
        m[4] = w4;
    }
};

TEST_F(handlers_test, only_escape_does_anything_and_no_key_ends_the_program) {
    run_desktop([&] {
        struct row {
            std::int16_t key;
            std::int16_t active_after;
        };
        // Escape with no window open makes the desktop current and active.
        for (row r : {row{0x1C0D, 2}, row{0x2D78, 2}, row{0x0E08, 2}, row{0x011B, 0}}) {
            SCOPED_TRACE(r.key);
            active_handle() = 2;
            EXPECT_EQ(handle_key(r.key), 0);
            EXPECT_EQ(active_handle(), r.active_after);
            EXPECT_EQ(current_window(), 0);
            EXPECT_EQ(current_root(), desktop_object);
        }
    });
}

TEST_F(handlers_test, a_redraw_for_the_desktop_is_left_to_the_services) {
    run_desktop([&] {
        post(20, 0, 10);
        message_buffer()[5] = 30;
        message_buffer()[6] = 100;
        message_buffer()[7] = 100;
        int calls = window_service_calls;
        EXPECT_EQ(handle_message(), 0);
        EXPECT_EQ(window_service_calls, calls);  // nothing drawn, no menu update either
        EXPECT_EQ(message_buffer()[message_words::code], 0);
    });
}

TEST_F(handlers_test, the_message_code_is_cleared_and_only_menu_commands_can_end) {
    run_desktop([&] {
        struct row {
            std::int16_t code, title, item, result;
        };
        for (row r : {row{99, 0, 0, 0}, row{0, 0, 0, 0}, row{10, 77, 9, 0}, row{10, 4, 27, 1}}) {
            SCOPED_TRACE(r.code * 1000 + r.item);
            post(r.code, r.title, r.item);
            EXPECT_EQ(handle_message(), r.result);
            EXPECT_EQ(message_buffer()[message_words::code], 0);
        }
    });
}

TEST_F(handlers_test, a_key_and_a_message_in_one_wait_are_handled_in_that_order_and_the_message_decides) {
    run_desktop(
        [&] {
            // The key reaches the services' queue through polls of the
            // pointer, which take the script's next line, before the shell
            // waits; the Quit item then comes as a message to ourselves, so
            // the one wait finds both.
            take_next_script_line();
            send_to_self(10, 4, 27);
            active_handle() = 2;
            // One pass: Escape makes the desktop active, then Quit ends the
            // loop. A second wait would find the script used up and fail.
            event_loop();
            EXPECT_EQ(active_handle(), 0);
            EXPECT_EQ(message_buffer()[message_words::code], 0);
        },
        "key Escape\n");
}

}  // namespace

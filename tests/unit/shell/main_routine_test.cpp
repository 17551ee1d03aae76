// The whole program on the real services: start-up from the system files on
// drive C:, the event loop driven by a script, and the shutdown that leaves
// the configuration in the shell buffer for the next start.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "dirs/dirs_storage.h"
#include "dragdrop/hit_test.h"
#include "host/window_services/resource_files.h"
#include "services_fixture.h"
#include "shell/entry.h"
#include "shell/main_routine.h"
#include "tools/icon_compiler/built_icon_files.h"
#include "windows/screen_tree.h"

namespace {

// A configuration of its own: settings, one empty window slot, a disk and
// the trash on the grid.
const std::string configuration =
    "#E0001\r\n"
    "#W00000000000000 @\r\n"
    "#M000000FF C Hard disk@ @\r\n"
    "#T010301FF   Trash@ @\r\n"
    "\x1A";

class main_routine_test : public services_fixture {
protected:
    void SetUp() override {
        services_fixture::SetUp();
        machine.environment = {{"PATH", "C:\\KORVANE"}, {"COMSPEC", "C:\\COMMAND.COM"}};
        put("KORVANE.RSC", host::built_resource_file());
        put("KORVHI.ICN", host::built_icon_file_high());
        put("KORVLO.ICN", host::built_icon_file_low());
    }
    void put(const std::string& name, std::span<const std::uint8_t> bytes) {
        std::filesystem::create_directories(root / "KORVANE");
        std::ofstream(root / "KORVANE" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void put_configuration(const std::string& text) {
        put("KORVANE.INF", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }

    // Runs the program once with a script; -> its exit code.
    int run_program(const std::string& script) {
        install_services(host::services_entry_bytes, {640, 480, 16}, script);
        host::program_run run = machine.run_program(korvane_shell_entry, "");
        EXPECT_TRUE(run.started);
        return run.exit_code;
    }
    nlohmann::json read_dump(const std::string& name) {
        std::ifstream in(root / name);
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::string dump_line(const std::string& name) { return "dump " + (root / name).string() + "\n"; }
};

TEST_F(main_routine_test, closing_ends_the_program_and_leaves_the_configuration_in_the_shell_buffer) {
    put_configuration(configuration);
    EXPECT_EQ(run_program(dump_line("up.json") + "key x\nclose\n"), 0);

    nlohmann::json up = read_dump("up.json");
    ASSERT_FALSE(up.is_discarded());
    EXPECT_EQ(up["menu"]["titles"].size(), 4u);
    int icons = 0;
    for (const nlohmann::json& o : up["tree"])
        if (o.contains("label")) ++icons;
    EXPECT_EQ(icons, 2);

    // The text written at shutdown: the E line first, the registry without
    // the built-in lines, four window slots, ended with 0x1A.
    std::string buffer = services->shell().shell_buffer_text();
    EXPECT_EQ(buffer.rfind("#E", 0), 0u) << buffer;
    EXPECT_NE(buffer.find("#M000000"), std::string::npos) << buffer;
    EXPECT_NE(buffer.find("Trash@"), std::string::npos) << buffer;
    EXPECT_EQ(buffer.back(), '\x1A');
    std::size_t w_lines = 0;
    for (std::size_t at = 0; (at = buffer.find("#W", at)) != std::string::npos; ++at) ++w_lines;
    EXPECT_EQ(w_lines, 4u);
    // Only the save command writes the file.
    std::ifstream file(root / "KORVANE" / "KORVANE.INF", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), configuration);
    // The window services were told that nothing runs next, and the shell
    // left no menu bar behind.
    EXPECT_FALSE(services->shell().take_pending().has_value());
    EXPECT_TRUE(services->menus().dump()["titles"].empty());
}

TEST_F(main_routine_test, the_next_start_takes_the_desktop_from_the_shell_buffer_not_the_file) {
    put_configuration(configuration);
    ASSERT_EQ(run_program("close\n"), 0);
    std::string first = services->shell().shell_buffer_text();
    std::filesystem::remove(root / "KORVANE" / "KORVANE.INF");

    // The same services, so the same shell buffer, as the host's run loop has.
    host::program_run run = machine.run_program(korvane_shell_entry, "");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(services->shell().shell_buffer_text(), first);
    EXPECT_FALSE(std::filesystem::exists(root / "KORVANE" / "KORVANE.INF"));
}

TEST_F(main_routine_test, an_unreadable_configuration_shows_alert_29_and_runs_nothing) {
    // No KORVANE.INF anywhere on the path and nothing in the shell buffer.
    EXPECT_EQ(run_program(dump_line("alert.json") + "key Enter\n" + dump_line("after.json")), 0);
    nlohmann::json alert = read_dump("alert.json");
    ASSERT_FALSE(alert.is_discarded());
    ASSERT_TRUE(alert["dialog"].is_object()) << alert["dialog"];
    EXPECT_EQ(alert["dialog"]["kind"], "alert");
    EXPECT_TRUE(alert["menu"]["titles"].empty());                // start-up stopped before the menu bar
    EXPECT_FALSE(std::filesystem::exists(root / "after.json"));  // the program ended at the alert
    EXPECT_FALSE(services->shell().take_pending().has_value());
    EXPECT_TRUE(services->shell().launches().empty());
    EXPECT_EQ(services->shell().shell_buffer_text(), "");
}

TEST_F(main_routine_test, a_program_handed_over_by_a_double_click_ends_the_loop_though_a_message_came_with_it) {
    // C:\ reopens at start in the first slot; by name, after the system
    // folder, its second item is the program.
    put_configuration(
        "#E0001\r\n"
        "#W00000201280E00 C:\\*.*@\r\n"
        "#M000000FF C Hard disk@ @\r\n"
        "#T010301FF   Trash@ @\r\n"
        "\x1A");
    write_file("GAME.EXE", 10);
    const std::int16_t x = 177, y = 79;
    install_services(host::services_entry_bytes, {640, 480, 16},
                     "click " + std::to_string(x) + " " + std::to_string(y) + " 2\n");
    run_on_c([&] {
        ASSERT_EQ(start_up(), 1);
        desk_window* w = top_window();
        ASSERT_NE(w, nullptr);
        dir_entry* entry = nullptr;
        std::int16_t is_program = 0;
        item_of_object(w->handle, find_object_at(screen_tree(), w->root, x, y), &entry, &is_program);
        ASSERT_NE(entry, nullptr);
        ASSERT_STREQ(entry->name, "GAME.EXE");

        // Polls of the pointer take the double click into the services'
        // queue; a redraw of the desktop, which the shell leaves alone, then
        // waits beside it, so the first wait finds both.
        take_next_script_line();
        send_to_self(20, 0, 0, 19, 640, 461);

        // Had the redraw's 0 decided the pass, the loop would have gone on
        // to the end of the script, whose Quit takes the program back.
        event_loop();
        shut_down();
    });
    std::optional<host::launch_request> next = services->shell().take_pending();
    ASSERT_TRUE(next.has_value());
    EXPECT_NE(next->program.find("GAME.EXE"), std::string::npos) << next->program;
}

}  // namespace

#pragma once
// The shell's launching against the real window services (KORVANE.RSC
// loaded, headless presenter with a script the test can extend while the
// body runs) and the real disk system on a temporary drive C:.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "config/config_storage.h"
#include "config/registry.h"
#include "dirs/dirs.h"
#include "host/disk_system/disk_system.h"
#include "host/display/dump_registry.h"
#include "host/display/headless_presenter.h"
#include "host/graphics_services/wire_decoder.h"
#include "host/window_services/resource_files.h"
#include "host/window_services/window_services.h"
#include "launch/launch.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "shell/shell_storage.h"
#include "tests/unit/platform/shell_fixture.h"

class launch_fixture : public shell_fixture {
protected:
    std::filesystem::path root;
    std::unique_ptr<host::disk_system> dos;
    std::unique_ptr<host::graphics_services> graphics;
    host::dump_registry dumps;
    std::stringstream* script = nullptr;   // owned by the presenter
    std::unique_ptr<host::headless_presenter> display;
    std::unique_ptr<host::window_services> services;

    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("korvane-launch-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "DOCS");
        dos = std::make_unique<host::disk_system>(machine, std::vector<host::drive_setting>{{'C', root, false, ""}});
        dos->set_console_echo(false);
        dos->install();
        machine.environment = {{"PATH", "C:\\"}, {"COMSPEC", "C:\\COMMAND.COM"}};
        graphics = std::make_unique<host::graphics_services>(machine.memory, host::screen_mode{640, 480, 16});
        auto stream = std::make_unique<std::stringstream>();
        script = stream.get();
        display = std::make_unique<host::headless_presenter>(std::move(stream), graphics->screen().frame(), dumps);
        display->give_up = [](const std::string& message) { throw std::runtime_error(message); };
        services = std::make_unique<host::window_services>(machine, graphics->screen(), *display, dumps);
        ASSERT_EQ(services->resources().load(machine, host::built_resource_file(), {8, 16}), std::nullopt);
        host::far_address entry = machine.interrupts.install_native([this](host::registers& r) {
            if (r.cx == 0x473) graphics->handle_trap(r);
            else if (r.cx == 200) services->handle_trap(r);
        });
        machine.interrupts.set_vector(0xEF, entry);
    }
    void TearDown() override {
        services.reset();
        display.reset();
        graphics.reset();
        dos.reset();
        std::filesystem::remove_all(root);
    }

    // The body as the registered shell with its resources, pools and registry ready.
    void run(const std::function<void()>& body) {
        run_shell([&] {
            machine.arena.resize(machine.current_psp(), data_segment_block_paragraphs());
            ws_register();
            for (int t = 0; t < resource_tree_count; ++t) resource_trees()[t] = ws_resource_item(0, std::int16_t(t));
            directory_model_init();
            app_pool_init();
            body();
            ws_unregister();
        });
    }

    // Lines the user will type or click from now on.
    void user(const std::string& lines) { *script << lines; }

    // A registry entry; the texts go into the configuration's text pool.
    app_entry* app(std::uint16_t flags, std::uint16_t kind, const char* name, const char* doc_types = "") {
        config_storage& c = config_data();
        auto keep = [&](const char* text) {
            char* at = c.text_pool + c.text_pool_used;
            copy_text(text, at);
            c.text_pool_used = std::uint16_t(c.text_pool_used + text_length(text) + 1);
            return at;
        };
        app_entry* e = app_entry_new(0);
        e->flags = flags;
        e->kind = kind;
        e->object = -1;
        e->name = keep(name);
        e->doc_types = keep(doc_types);
        e->icon = e->doc_icon = 0;
        e->drive = 0;
        e->x = e->y = 0;
        return e;
    }

    const std::vector<host::launch_request>& launches() { return services->shell().launches(); }

    // The next alert is dumped and answered with Enter; `shown` gives the
    // dump, which holds what the alert said.
    void dump_then_enter() { user("dump " + dump_file() + "\nkey Enter\n"); }
    std::string shown() {
        std::ifstream in(dump_file());
        std::stringstream s;
        s << in.rdbuf();
        std::filesystem::remove(dump_file());
        return s.str();
    }
    std::string dump_file() const { return root.string() + "-shown.json"; }
};

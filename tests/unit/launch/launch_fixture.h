#pragma once
// The shell's launching against the real window services (KORVANE.RSC
// loaded, headless presenter with a script the test can extend while the
// body runs) and the real disk system on a temporary drive C:.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config_storage.h"
#include "config/registry.h"
#include "dirs/dirs.h"
#include "frame/frame_storage.h"
#include "launch/launch.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "tests/unit/platform/disk_fixture.h"
#include "tests/unit/platform/services_fixture.h"

class launch_fixture : public with_services<disk_fixture> {
protected:
    void SetUp() override {
        disk_fixture::SetUp();
        std::filesystem::create_directories(root / "DOCS");
        machine.environment = {{"PATH", "C:\\"}, {"COMSPEC", "C:\\COMMAND.COM"}};
        install_services();
        load_resources();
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

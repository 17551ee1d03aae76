#pragma once
// The engine on a running shell: drive C: on a fresh host folder, the real
// disk system, window and graphics services behind their traps with the
// built KORVANE.RSC and its trees, the screen tree and the directory pools.
// The presenter plays a session script as the user's answers to the
// dialogs; `dump_line` lets the script record what a dialog showed.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/config_storage.h"
#include "dirs/dirs.h"
#include "fileops/file_operations.h"
#include "host/window_services/resource_files.h"
#include "platform/dialogs.h"
#include "platform/window_calls.h"
#include "tests/unit/shell/services_fixture.h"
#include "windows/live_settings.h"
#include "windows/screen_tree.h"

class fileops_fixture : public services_fixture {
protected:
    // Runs body as the started shell with the user's answers in `script`,
    // the alerts shown recorded in `alerts`.
    void run(const std::string& script, const std::function<void()>& body) {
        install_services(host::services_entry_bytes, {640, 480, 16}, script);
        record_alerts();
        ASSERT_EQ(services->resources().load(machine, host::built_resource_file(), {8, 16}), std::nullopt);
        run_started([&] {
            frame_storage& s = frame_data();
            for (std::int16_t i = 0; i < resource_tree_count; ++i) s.resource_trees[i] = ws_resource_item(0, i);
            windows_init();
            directory_model_init();
            confirm_copies() = 0;
            confirm_deletes() = 0;
            body();
        });
    }

    // The items of a folder of C: listed as a window lists it: the named
    // entries (all of them without names).
    static file_operation_request items_of(const char* folder, std::initializer_list<const char*> chosen = {}) {
        folder_list* list = folder_list_get('C', folder, "*", "*", 0x10);
        read_folder(list);
        std::set<std::string> names(chosen.begin(), chosen.end());
        file_operation_request request;
        request_from_folder(request, list);
        for (dir_entry* e = list->entries; e; e = e->next)
            if (names.empty() || names.count(e->name)) add_operation_item(request, e);
        folder_list_release(list);
        return request;
    }

    struct counted {
        std::uint32_t files = 0, folders = 0, bytes = 0;
        bool too_deep = false;
    };
    static counted count_of(const file_operation_request& request) {
        counted c;
        file_operation(file_operation_codes::count, request, c.files, c.folders, c.bytes);
        c.too_deep = operation_counts().too_deep != 0;
        return c;
    }

    // The script line that clicks the middle of an object of a dialog tree
    // (its place once centred); to be given to `user` before the dialog runs.
    static std::string click_on(std::int16_t tree_index, std::int16_t object) {
        const far_address tree = resource_trees()[tree_index];
        rect r;
        ws_dialog_center(tree, r);
        std::int16_t x = 0, y = 0;
        ws_object_offset(tree, object, x, y);
        const auto w = std::int16_t(far_read_word(dialog_object_field(tree, object, dialog_field::w)));
        const auto h = std::int16_t(far_read_word(dialog_object_field(tree, object, dialog_field::h)));
        return "click " + std::to_string(x + w / 2) + " " + std::to_string(y + h / 2) + "\n";
    }
    // Copies the items into the search path. -> whether the copy ran.
    static std::int16_t copy_into(file_operation_request request, const char* destination) {
        return copy_to_folder(request, destination, nullptr, nullptr).ran;
    }
    // Deletes the items, as a drop on the trash does. -> whether it ran.
    static std::int16_t delete_selection(file_operation_request request) {
        app_entry trash{};
        trash.kind = item_kinds::trash;
        return operation_for_icon(request, &trash, 0).ran;
    }
    // The text of a field of a dialog tree.
    static std::string field_text(std::int16_t tree_index, std::int16_t object) {
        char text[text_buffer_size];
        field_get_text(resource_trees()[tree_index], object, text);
        return text;
    }

    std::filesystem::path host(const std::string& relative) const { return root / relative; }
    // The names of a host folder's entries.
    static std::set<std::string> names_in(const std::filesystem::path& folder) {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(host(relative)); }
    std::string contents(const std::string& relative) const {
        std::ifstream in(host(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write_text(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories(host(relative).parent_path());
        std::ofstream(host(relative), std::ios::binary) << text;
    }
    // Hidden and system bits as the disk system keeps them; false where the
    // file system has no user attributes.
    bool set_dos_attributes(const std::string& relative, const char* value) {
        return ::setxattr(host(relative).c_str(), "user.DOSATTRIB", value, std::strlen(value), 0) == 0;
    }

    std::string dump_line(const std::string& name) const { return "dump " + (root / name).string() + "\n"; }
    // The dialog or alert of a dump: its kind, tree and the texts of the
    // objects asked for, joined.
    std::string dialog_of(const std::string& name, std::initializer_list<int> objects) const {
        std::ifstream in(root / name);
        nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
        if (d.is_discarded() || !d["dialog"].is_object()) return "(none)";
        std::string text = d["dialog"]["kind"].get<std::string>();
        if (d["dialog"]["tree"].is_number()) text += " " + std::to_string(d["dialog"]["tree"].get<int>());
        for (int n : objects)
            for (const nlohmann::json& o : d["dialog"]["objects"])
                if (o["object"] == n && o["text"].is_string()) text += "|" + o["text"].get<std::string>();
        return text;
    }
};

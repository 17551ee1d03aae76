// Free strings and alerts of the built resource file through the shell's
// services: a text shown as it stands without arguments, formatted with them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "dirs/dirs_storage.h"
#include "frame/frame.h"
#include "host/window_services/resource_files.h"
#include "platform/text.h"
#include "services_fixture.h"

namespace {

class alerts_test : public services_fixture {
protected:
    // Runs the body with KORVANE.RSC loaded and the presenter playing `script`.
    void run_with_resources(const std::string& script, const std::function<void()>& body) {
        install_services(host::services_entry_bytes, {640, 480, 16}, script);
        ASSERT_EQ(services->resources().load(machine, host::built_resource_file(), {8, 16}), std::nullopt);
        run_started(body);
    }
    std::string dump_line(const std::string& name) { return "dump " + (root / name).string() + "\n"; }
    // Every text of the alert in a dump, joined.
    std::string alert_text(const std::string& name) {
        std::ifstream in(root / name);
        nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
        std::string text;
        if (d.is_discarded() || !d["dialog"].is_object()) return "(no alert)";
        for (const nlohmann::json& o : d["dialog"]["objects"]) text += o["text"].get<std::string>() + "|";
        return text;
    }
};

TEST_F(alerts_test, an_alert_without_arguments_keeps_its_conversions_as_they_stand) {
    std::int16_t plain = 0, formatted = 0;
    run_with_resources(dump_line("plain.json") + "key Enter\n" + dump_line("formatted.json") + "key Enter\n", [&] {
        plain = show_alert(2, 20, nullptr);
        // %S takes the near address of a text in the data segment.
        char* drive = dirs_data().path_scratch;
        copy_text("A:", drive);
        const std::uint16_t arguments[] = {near_offset_of(drive)};
        formatted = show_alert(2, 20, arguments);
    });
    EXPECT_NE(alert_text("plain.json").find("drive %S?"), std::string::npos) << alert_text("plain.json");
    EXPECT_NE(alert_text("formatted.json").find("drive A:?"), std::string::npos) << alert_text("formatted.json");
    EXPECT_EQ(plain, 2);  // Enter chooses the default button
    EXPECT_EQ(formatted, 2);
}

TEST_F(alerts_test, free_strings_land_in_one_buffer_that_the_next_call_overwrites) {
    run_with_resources("", [&] {
        char* first = free_string(7);
        EXPECT_STREQ(first, "KORVANE.INF");
        char* second = free_string(0);
        EXPECT_EQ(second, first);
        EXPECT_STREQ(second, "%L bytes in %W items");
        EXPECT_STREQ(free_string(999), "");  // no such string: empty, not the last text
    });
}

}  // namespace

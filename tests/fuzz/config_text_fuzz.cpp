// The configuration text on any bytes, as KORVANE.INF: reading it either
// fails or fills the registry, the settings and the window slots; what the
// writer then makes of them reads back, in a fresh start of the shell, as
// the same registry, settings and slots.
#include <sstream>
#include <string>

#include "config/config_storage.h"
#include "config/config_text.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/shell_harness.h"
#include "tests/support/icon_sources.h"
#include "tools/icon_compiler/compiler.h"

namespace {

// The registry, the settings and the slots as one text.
std::string state_of_configuration() {
    std::ostringstream s;
    for (const app_entry* e = registry(); e; e = e->next)
        s << "entry " << e->kind << " " << e->flags << " " << e->icon << " " << e->doc_icon << " " << e->drive << " ["
          << e->name << "] [" << e->doc_types << "] " << e->x << " " << e->y << "\n";
    const saved_settings& t = config_data().settings;
    s << "settings " << t.view_mode << " " << t.sort_key << " " << t.confirm_deletes << " " << t.confirm_copies << " "
      << t.double_click_speed << "\n";
    for (const window_slot& w : config_data().slots)
        s << "slot " << w.first_column << " " << w.first_row << " " << w.x << " " << w.y << " " << w.w << " " << w.h
          << " " << w.origin_object << " [" << w.path << "]\n";
    return s.str();
}

std::string icon_file() {
    static const std::string bytes = [] {
        const icn::compile_result r = icn::compile(icon_source(8, 24, {"First"}), "fuzz.icons");
        return std::string(r.bytes.begin(), r.bytes.end());
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    shell_harness shell("config-text");
    shell.put_system_file("KORVHI.ICN", icon_file());
    shell.put_system_file("KORVLO.ICN", icon_file());
    shell.put_system_file("KORVANE.INF", std::string(reinterpret_cast<const char*>(data), size));
    std::string first, second;
    bool written = false;
    fuzz_check(shell.run_as_shell([&] {
        if (config_read() != 1) return;
        first = state_of_configuration();
        written = config_write(0) != 0;  // into the shell buffer, where the next start reads it
    }),
               "the shell did not start");
    if (!written) return 0;
    fuzz_check(shell.run_as_shell([&] {
        fuzz_check(config_read() == 1, "what the writer made does not read");
        second = state_of_configuration();
    }),
               "the shell did not start again");
    fuzz_check(first == second, "what the writer made reads back as another configuration");
    return 0;
}

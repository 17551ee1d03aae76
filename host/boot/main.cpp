// The korvane executable: the host around the shell, with the system files
// built into it.
#include <cstdint>
#include <span>
#include <vector>

#include "host/boot/boot.h"
#include "host/boot/embedded_configuration.h"
#include "host/window_services/resource_files.h"
#include "tools/icon_compiler/built_icon_files.h"

// The shell's program entry (shell/entry.cpp). The host reaches the shell only
// through this one symbol and the traps.
extern "C" void korvane_shell_entry(std::uint16_t psp_segment);

namespace {

host::system_file file_of(const char* name, std::span<const std::uint8_t> bytes) {
    return {name, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

}  // namespace

int main(int argc, char** argv) {
    host::boot_options options;
    for (const host::resource_system_file& f : host::resource_system_files())
        options.system_files.push_back(file_of(f.name.c_str(), f.bytes));
    options.system_files.push_back(file_of("KORVHI.ICN", host::built_icon_file_high()));
    options.system_files.push_back(file_of("KORVLO.ICN", host::built_icon_file_low()));
    options.system_files.push_back(file_of("KORVANE.INF", host::embedded_configuration_text()));
    return host::run_korvane(
        argc, argv, [](std::uint16_t psp) { korvane_shell_entry(psp); }, std::move(options));
}

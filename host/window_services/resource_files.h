#pragma once
// The system files the window services bring with them: the resource file
// built from resources/korvane.rsrc, embedded in the program so the host can
// write it into the system folder when it is missing there.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

// The built KORVANE.RSC (defined in the generated source of the
// korvane_resource_data library).
std::span<const std::uint8_t> built_resource_file();

struct resource_system_file {
    std::string name;  // DOS file name in the system folder
    std::span<const std::uint8_t> bytes;
};

// Every system file of the window services, for the boot to install.
inline std::vector<resource_system_file> resource_system_files() { return {{"KORVANE.RSC", built_resource_file()}}; }

}  // namespace host

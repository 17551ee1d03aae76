#pragma once
// The host around the shell: reads the host settings, makes the drives and
// the system folder, builds the machine with every service installed, opens
// a presenter and runs the shell, then what it hands over, then the shell
// again, until it ends with nothing to run.
//
// The shell entry is a parameter, so test programs link this library with
// entries of their own.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/boot/settings.h"
#include "host/boot/system_folder.h"
#include "host/machine/programs.h"

namespace host {

struct boot_options {
    // System files built into the binary.
    std::vector<system_file> system_files;
    // A folder of system files shipped beside the executable (searched
    // after the built-in ones); empty: `system` next to /proc/self/exe.
    std::filesystem::path shipped_files;
    // Built-in programs, by DOS name (the formatter).
    std::vector<std::pair<std::string, program_entry>> programs;
    // The DOS name of the shell, for messages.
    std::string shell_name = "KORVANE.EXE";
};

// Exit code: 0 after the shell ended with nothing to run; 2 for a bad option
// or setting (one line on standard error, nothing started); 1 when the host
// cannot start (no window, no drive folder).
int run_korvane(int argc, char** argv, program_entry shell, boot_options options = {});

// The 0xEF entry's first bytes: a short jump over the signature the shell
// checks (bytes 2 to 7).
inline const std::string services_entry_bytes{"\xEB\x06TARVEN", 8};

}  // namespace host

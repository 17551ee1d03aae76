// korvane_testapp: the host with the test program in place of the shell.
#include <string>

#include "host/boot/boot.h"
#include "host/window_services/resource_files.h"
#include "tests/testapp/testapp.h"

int main(int argc, char** argv) {
    host::boot_options options;
    for (const auto& f : host::resource_system_files())
        options.system_files.push_back({f.name, std::vector<std::uint8_t>(f.bytes.begin(), f.bytes.end())});
    options.shell_name = "TESTAPP.EXE";
    return host::run_korvane(argc, argv, testapp_entry, std::move(options));
}

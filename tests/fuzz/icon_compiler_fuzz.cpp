// The icon compiler on any source: whatever it accepts, the shell's icon
// loader takes.
#include <string>
#include <string_view>

#include "config/config_storage.h"
#include "config/icon_file.h"
#include "platform/dos_calls.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/shell_harness.h"
#include "tools/icon_compiler/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Source the compiler refuses ends the run before a shell is set up, so the loader sees
    // accepted files only.
    const icn::compile_result r =
        icn::compile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.icons");
    if (!r.ok()) return 0;
    shell_harness shell("icon-compiler");
    shell.put_system_file("KORVHI.ICN", std::string(r.bytes.begin(), r.bytes.end()));
    // Starts at 0 so that a load that never ran fails the check for 1 below. It lives outside the
    // lambda because it is judged after run_as_shell returns.
    std::int16_t loaded = 0;
    fuzz_check(shell.run_as_shell([&] {
        config_data().start_drive = dos_get_drive();
        loaded = icon_load();
    }),
               "the shell did not start");
    fuzz_check(loaded == 1, "the loader refuses a file the compiler made");
    return 0;
}

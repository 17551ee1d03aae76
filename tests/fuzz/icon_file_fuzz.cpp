// The icon file loader on any bytes, as KORVHI.ICN found along the search
// path: it loads or refuses, reads nothing past what it was given, and a
// file it takes has its records and names inside its data.
#include <cstring>
#include <string>

#include "config/config_storage.h"
#include "config/icon_file.h"
#include "platform/dos_calls.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/shell_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    shell_harness shell("icon-file");
    shell.put_system_file("KORVHI.ICN", std::string(reinterpret_cast<const char*>(data), size));
    fuzz_check(shell.run_as_shell([&] {
        config_data().start_drive = dos_get_drive();
        if (icon_load() != 1) return;
        const config_storage& c = config_data();
        fuzz_check(c.icon_count >= 1 && c.icon_count <= icon_record_count, "a record count out of range");
        fuzz_check(c.bitmap_bytes > 0, "bitmaps of no size");
        for (std::int16_t n = 0; n < icon_name_count_max; ++n)
            fuzz_check(std::strlen(icon_pair_name(n)) < c.icon_data_size + 64u, "a pair name runs past the data");
    }),
               "the shell did not start");
    return 0;
}

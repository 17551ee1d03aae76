// The resource compiler on any source: whatever it accepts, the loader
// takes, in both character cells, and it holds what the loader promises.
#include <span>
#include <string_view>

#include "host/machine/machine.h"
#include "host/window_services/resource_store.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/resource_checks.h"
#include "tools/resource_compiler/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const rsc::compile_result r = rsc::compile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.rsc");
    if (!r.ok()) return 0;
    for (host::resource_cells cells : {host::resource_cells{8, 16}, host::resource_cells{8, 8}}) {
        host::machine m;
        host::resource_store store;
        const auto why = store.load(m, std::span<const std::uint8_t>(r.bytes), cells);
        fuzz_check(!why, "the loader refuses a file the compiler made");
        check_loaded_resources(m, store);
    }
    return 0;
}

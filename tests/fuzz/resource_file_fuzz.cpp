// The resource loader on any bytes: a file it refuses leaves nothing
// loaded; a file it takes has every tree's links inside the tree and every
// item at an address inside the machine's memory.
#include <span>

#include "host/machine/machine.h"
#include "host/window_services/resource_store.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/resource_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::machine m;
    host::resource_store store;
    const auto why = store.load(m, std::span<const std::uint8_t>(data, size), {8, 16});
    fuzz_check(why.has_value() != store.loaded(), "a refused file counts as loaded, or a loaded one as refused");
    if (store.loaded()) check_loaded_resources(m, store);
    return 0;
}

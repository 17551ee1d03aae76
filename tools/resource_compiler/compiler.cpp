/*
 * Runs the stages in a fixed order over one shared fault list: read, check, write. The bytes
 * survive only if that list is still empty at the end.
 */
#include "tools/resource_compiler/compiler.h"

#include <utility>

#include "tools/common/embedded_bytes.h"
#include "tools/resource_compiler/resource_writer.h"
#include "tools/resource_compiler/source_checks.h"
#include "tools/resource_compiler/source_reader.h"

namespace rsc {

compile_result compile(std::string_view source, const std::string& file_name) {
    fault_list faults{file_name, {}};
    const resource_source read = read_source(source, faults);
    check_source(read, faults);
    compile_result result;
    // The writer counts on a checked source, so it runs only without faults. It can add faults
    // itself, hence the second test.
    if (faults.empty()) result.bytes = write_resource_file(read, faults);
    if (!faults.empty()) result.bytes.clear();
    result.errors = std::move(faults.list);
    return result;
}

std::string embed_as_cpp(const std::vector<std::uint8_t>& bytes) {
    return tools::embedded_bytes_cpp(bytes, {"resource compiler", "resources/korvane.rsrc",
                                             "host/window_services/resource_files.h", "built_resource_file"});
}

}  // namespace rsc

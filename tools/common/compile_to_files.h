#pragma once
// One run of a build-time compiler: reads the source file, compiles it,
// reports every fault on standard error, and writes the output file and,
// when asked, the C++ source that embeds it. Each file is written aside and
// renamed into place, so a failed run leaves no half file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/compile_result.h"
#include "tools/common/tool_command_line.h"

namespace tools {

using compile_function = std::function<compile_result(std::string_view source, const std::string& file_name)>;
using embed_function = std::function<std::string(const std::vector<std::uint8_t>& bytes, const std::string& function)>;

// The exit code: 0 when every file is written, 1 otherwise.
int compile_to_files(const tool_command_line& line, const compile_function& compile, const embed_function& embed);

}  // namespace tools

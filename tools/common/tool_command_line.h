#pragma once
// The command line of a build-time compiler: SOURCE OUTPUT [--cpp FILE], or
// [--cpp FILE FUNCTION] for a compiler whose embedding names its function.
// The words may come in any order; a "--cpp" without all its words after it
// counts as a plain word.
#include <optional>
#include <string>

namespace tools {

enum class cpp_option { file, file_and_function };

struct tool_command_line {
    std::string source_path;
    std::string output_path;
    std::string cpp_path;  // empty: no C++ embedding asked for
    std::string function;  // with cpp_option::file_and_function only
};

// The paths, or nothing when a word is missing or one too many: the caller
// then shows its usage.
std::optional<tool_command_line> read_tool_command_line(int argc, const char* const* argv, cpp_option cpp);

}  // namespace tools

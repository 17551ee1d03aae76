/*
 * Sorts the words in one pass: --cpp takes the words that follow it, and the others fill the
 * source path and then the output path.
 */
#include "tools/common/tool_command_line.h"

namespace tools {

std::optional<tool_command_line> read_tool_command_line(int argc, const char* const* argv, cpp_option cpp) {
    const int cpp_words = cpp == cpp_option::file_and_function ? 2 : 1;
    tool_command_line line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // With two words wanted, --cpp as word 1 needs argc of at least 4, since 1 + 2 must stay
        // below argc.
        if (arg == "--cpp") {
            // An option short of its words is a usage error, never a path.
            if (i + cpp_words >= argc) return std::nullopt;
            line.cpp_path = argv[++i];
            if (cpp == cpp_option::file_and_function) line.function = argv[++i];
        } else if (line.source_path.empty()) {
            line.source_path = arg;
        } else if (line.output_path.empty()) {
            line.output_path = arg;
        } else {
            return std::nullopt;
        }
    }
    if (line.source_path.empty() || line.output_path.empty()) return std::nullopt;
    return line;
}

}  // namespace tools

// korvane_rsc SOURCE OUTPUT [--cpp FILE]: compiles a resource source into a
// resource file, and optionally into a C++ source that embeds it. Faults go
// to standard error as file:line: message, and the exit code is 1.
#include <iostream>

#include "tools/common/compile_to_files.h"
#include "tools/resource_compiler/compiler.h"

int main(int argc, char** argv) {
    const auto line = tools::read_tool_command_line(argc, argv, tools::cpp_option::file);
    if (!line) {
        std::cerr << "usage: korvane_rsc SOURCE OUTPUT [--cpp FILE]\n";
        return 2;
    }
    return tools::compile_to_files(*line, rsc::compile, [](const std::vector<std::uint8_t>& bytes, const std::string&) {
        return rsc::embed_as_cpp(bytes);
    });
}

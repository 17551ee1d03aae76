// korvane_icn SOURCE OUTPUT [--cpp FILE FUNCTION]: compiles an icon source
// into an icon image file, and optionally into a C++ source that embeds it
// behind host::FUNCTION(). Faults go to standard error as file:line: message,
// and the exit code is 1.
#include <iostream>

#include "tools/common/compile_to_files.h"
#include "tools/icon_compiler/compiler.h"

int main(int argc, char** argv) {
    const auto line = tools::read_tool_command_line(argc, argv, tools::cpp_option::file_and_function);
    if (!line) {
        std::cerr << "usage: korvane_icn SOURCE OUTPUT [--cpp FILE FUNCTION]\n";
        return 2;
    }
    return tools::compile_to_files(*line, icn::compile, icn::embed_as_cpp);
}

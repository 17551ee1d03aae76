// korvane_icn SOURCE OUTPUT [--cpp FILE FUNCTION]: compiles an icon source
// into an icon image file, and optionally into a C++ source that embeds it
// behind host::FUNCTION(). Faults go to standard error as file:line: message,
// and the exit code is 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/icon_compiler/compiler.h"

namespace {

bool write_file(const std::string& path, const void* data, std::size_t size) {
    // Written aside and renamed into place, so a failed run leaves no half file.
    const std::string temporary = path + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    out.close();
    if (!out) return false;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int usage() {
    std::cerr << "usage: korvane_icn SOURCE OUTPUT [--cpp FILE FUNCTION]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source_path, output_path, cpp_path, function;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cpp" && i + 2 < argc) {
            cpp_path = argv[++i];
            function = argv[++i];
        } else if (source_path.empty()) {
            source_path = arg;
        } else if (output_path.empty()) {
            output_path = arg;
        } else {
            return usage();
        }
    }
    if (source_path.empty() || output_path.empty()) return usage();
    std::ifstream in(source_path, std::ios::binary);
    if (!in) {
        std::cerr << source_path << ": cannot be read\n";
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const icn::compile_result result = icn::compile(source, source_path);
    for (const auto& e : result.errors) std::cerr << e.text() << "\n";
    if (!result.ok()) return 1;
    if (!write_file(output_path, result.bytes.data(), result.bytes.size())) {
        std::cerr << output_path << ": cannot be written\n";
        return 1;
    }
    if (!cpp_path.empty()) {
        const std::string cpp = icn::embed_as_cpp(result.bytes, function);
        if (!write_file(cpp_path, cpp.data(), cpp.size())) {
            std::cerr << cpp_path << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}

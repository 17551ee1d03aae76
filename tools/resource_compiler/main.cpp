// korvane_rsc SOURCE OUTPUT [--cpp FILE]: compiles a resource source into a
// resource file, and optionally into a C++ source that embeds it. Faults go
// to standard error as file:line: message, and the exit code is 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/resource_compiler/compiler.h"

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

}  // namespace

int main(int argc, char** argv) {
    std::string source_path, output_path, cpp_path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cpp" && i + 1 < argc) cpp_path = argv[++i];
        else if (source_path.empty()) source_path = arg;
        else if (output_path.empty()) output_path = arg;
        else {
            std::cerr << "usage: korvane_rsc SOURCE OUTPUT [--cpp FILE]\n";
            return 2;
        }
    }
    if (source_path.empty() || output_path.empty()) {
        std::cerr << "usage: korvane_rsc SOURCE OUTPUT [--cpp FILE]\n";
        return 2;
    }
    std::ifstream in(source_path, std::ios::binary);
    if (!in) {
        std::cerr << source_path << ": cannot be read\n";
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const rsc::compile_result result = rsc::compile(source, source_path);
    for (const auto& e : result.errors) std::cerr << e.text() << "\n";
    if (!result.ok()) return 1;
    if (!write_file(output_path, result.bytes.data(), result.bytes.size())) {
        std::cerr << output_path << ": cannot be written\n";
        return 1;
    }
    if (!cpp_path.empty()) {
        const std::string cpp = rsc::embed_as_cpp(result.bytes);
        if (!write_file(cpp_path, cpp.data(), cpp.size())) {
            std::cerr << cpp_path << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}

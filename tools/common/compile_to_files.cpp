/*
 * Runs one compile from start to finish: the source is read whole, the compile callback turns it
 * into bytes or faults, and nothing is written once a fault is reported. The output file is
 * written first and the embedding C++ second, so a failure of the second leaves the new output in
 * place.
 */
#include "tools/common/compile_to_files.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

namespace tools {
namespace {

bool write_file(const std::string& path, const void* data, std::size_t size) {
    const std::string temporary = path + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    out.close();
    // Tested after the close, because buffered bytes may reach the disk only then and a failed
    // flush shows up here.
    if (!out) return false;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int compile_to_files(const tool_command_line& line, const compile_function& compile, const embed_function& embed) {
    std::ifstream in(line.source_path, std::ios::binary);
    if (!in) {
        std::cerr << line.source_path << ": cannot be read\n";
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const compile_result result = compile(source, line.source_path);
    for (const auto& e : result.errors) std::cerr << e.text() << "\n";
    if (!result.ok()) return 1;
    if (!write_file(line.output_path, result.bytes.data(), result.bytes.size())) {
        std::cerr << line.output_path << ": cannot be written\n";
        return 1;
    }
    if (!line.cpp_path.empty()) {
        const std::string cpp = embed(result.bytes, line.function);
        if (!write_file(line.cpp_path, cpp.data(), cpp.size())) {
            std::cerr << line.cpp_path << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace tools

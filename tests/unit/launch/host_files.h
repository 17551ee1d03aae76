#pragma once
// Host files for the tests of the machine's own programs and of DOSBox.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace launch_testing {

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace launch_testing

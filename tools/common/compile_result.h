#pragma once
// What a build-time compiler gives back: the bytes of the compiled file, or
// the faults that kept it from being made. A fault reads "file:line: message".
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct diagnostic {
    std::string file;
    int line = 0;
    std::string message;
    std::string text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

struct compile_result {
    std::vector<std::uint8_t> bytes;  // the compiled file; empty when there are errors
    std::vector<diagnostic> errors;
    bool ok() const { return errors.empty(); }
};

}  // namespace tools

#pragma once
// A C++ source that embeds a compiled file, so the host can install it
// without finding it on disk:
//
//   // Made by the <maker> from <origin>; do not edit.
//   #include "<header>"
//   ...
//   std::span<const std::uint8_t> host::<function>() { ... }
//
// `header` declares the function.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct embedding {
    std::string_view maker;     // "icon compiler"
    std::string_view origin;    // "resources/icons"
    std::string_view header;    // "tools/icon_compiler/built_icon_files.h"
    std::string_view function;  // "built_icon_file_high"
};

std::string embedded_bytes_cpp(const std::vector<std::uint8_t>& bytes, const embedding& e);

}  // namespace tools

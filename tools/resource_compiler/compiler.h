#pragma once
// The resource compiler: readable resource source in, resource file out.
// The language is described in docs/resource-format.md; in short:
//
//   tree 7 install_icon dialog          a tree: index, name, kind (dialog or menu)
//     0 root 0 0 44 12 frame=2 outlined objects, nested by indentation
//       1 string 1 1 42 1 "Install disk icon"
//       2 edit 2 3 10 1 template="Drive: _" valid="A"
//   image 0 about                        a one-plane picture, rows of '#' and '.'
//     "..##.."
//   string 0 "%L bytes in %W items"      a free string
//   alert 17 "[1][Line one|Line two][OK]"
//
// Every fault is reported as "file:line: message"; a source with any fault
// gives no output.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/compile_result.h"

namespace rsc {

using tools::compile_result;  // the resource file, or the faults
using tools::diagnostic;

compile_result compile(std::string_view source, const std::string& file_name);

// A C++ source that defines `host::built_resource_file()` over the bytes.
std::string embed_as_cpp(const std::vector<std::uint8_t>& bytes);

}  // namespace rsc

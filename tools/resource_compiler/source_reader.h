#pragma once
// Reads a resource source line by line: the statements tree, image, string
// and alert, the object lines of a tree (nested by indentation) and the rows
// of an image. Every fault is added to `faults` with its line; reading goes on
// after one, so a source shows all its faults at once.
#include <string_view>

#include "tools/resource_compiler/source_model.h"

namespace rsc {

resource_source read_source(std::string_view text, fault_list& faults);

}  // namespace rsc

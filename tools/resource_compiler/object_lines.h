#pragma once
// One object line of a tree: "number type x y w h [attributes] ["text"]".
// Checks what each type must have and may not, gives text objects their
// buffers and validation, and hangs the object under its parent by its
// indent. A refused line adds its faults and leaves the tree as it was.
#include "tools/resource_compiler/source_model.h"
#include "tools/resource_compiler/source_tokens.h"

namespace rsc {

void read_object_line(source_tree& tree, const line_tokens& t, int line, fault_list& faults);

}  // namespace rsc

#pragma once
// Lays a checked source out as a resource file: the header, the tables of
// trees, objects, texts, images and strings, then the data pool with every
// text and bitmap. The objects of a tree are linked (next, first and last
// child) from the nesting the reader found. Gives nothing, with the faults
// added, when an image has no rows or the file would pass its limits.
#include <cstdint>
#include <vector>

#include "tools/resource_compiler/source_model.h"

namespace rsc {

std::vector<std::uint8_t> write_resource_file(const resource_source& source, fault_list& faults);

}  // namespace rsc

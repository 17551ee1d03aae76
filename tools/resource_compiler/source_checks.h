#pragma once
// The checks of a whole source once it is read: every tree has objects, its
// images exist, every object lies within its parent and a dialog fits the
// screen; trees, images and strings are numbered from 0 without gaps.
#include "tools/resource_compiler/source_model.h"

namespace rsc {

void check_source(const resource_source& source, fault_list& faults);

}  // namespace rsc

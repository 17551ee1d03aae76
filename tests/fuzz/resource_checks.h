/*
 * Walks the trees, strings and images of a loaded store and aborts through fuzz_check at the first
 * address or link out of bounds; the resource compiler and resource loader targets share it.
 */
#pragma once
// What holds for any resource file the loader took: every tree's links stay
// inside the tree, every item lies inside the machine's memory.
#include "host/machine/machine.h"
#include "host/window_services/object_layout.h"
#include "host/window_services/resource_store.h"
#include "tests/fuzz/fuzz_target.h"

inline void check_loaded_resources(host::machine& m, const host::resource_store& store) {
    // Address 0 counts as no item. Only an item's start is tested: linear 0xFFFFF passes, 0x100000
    // does not.
    const auto inside = [](host::far_address a) { return a != 0 && host::linear_of(a) < 0x100000u; };
    for (int t = 0; t < store.tree_count(); ++t) {
        const host::far_address tree = store.item(host::resource_tree, t);
        fuzz_check(inside(tree), "a tree outside memory");
        const int count = store.objects_in_tree(t);
        for (int o = 0; o < count; ++o) {
            const host::objects::tree_object object = host::objects::read_object(m.memory, tree, o);
            // -1 stands for no link, so a tree of 3 objects allows -1 to 2.
            for (int link : {int(object.next), int(object.first_child), int(object.last_child)})
                fuzz_check(link >= -1 && link < count, "a link outside its tree");
        }
    }
    for (int s = 0; s < store.string_count(); ++s)
        fuzz_check(inside(store.item(host::resource_string, s)), "a string outside memory");
    for (int i = 0; i < store.image_count(); ++i)
        fuzz_check(inside(store.item(host::resource_image, i)), "an image outside memory");
}

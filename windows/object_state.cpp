/*
 * Changes state bits of one tree object and redraws only what differs. A result of 1 means the
 * object was not disabled, even if its state already matched.
 */
#include "windows/object_state.h"

#include "platform/far_memory.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

std::uint16_t changed_state(std::uint16_t state, std::uint16_t bits, std::int16_t set) {
    return set ? std::uint16_t(state | bits) : std::uint16_t(state & ~bits);
}

std::int16_t set_object_state(std::int16_t window, tree_object* tree, std::int16_t parent, std::int16_t object,
                              const rect& clip, std::uint16_t bits, std::int16_t set, std::int16_t redraw) {
    std::uint16_t old = tree[object].state;
    // An object once disabled cannot be enabled again through this function.
    if (old & object_states::disabled) return 0;
    rect r = object_screen_rect(tree, parent, object);
    std::uint16_t state = changed_state(old, bits, set);
    if (state != old) {
        // The services only store the state: the window may be partly
        // covered, and redraw_area draws through its visible rectangles.
        ws_object_change(far_address_of(tree), object, clip, state, 0);
        // The new state is stored before drawing, and r is first cut down to the clip.
        if (redraw && rect_intersect(clip, r)) redraw_area(window, r);
    }
    return 1;
}

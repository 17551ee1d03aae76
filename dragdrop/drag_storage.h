#pragma once
// The static storage of dragging, one record in the data segment: the
// corners of the dragged objects, the drop target lit under the pointer and
// the texts of a whole-disk operation (the drive letter its alerts show, the
// path of its root).
#include <cstdint>

// At most this many selected objects are drawn and moved; further selected
// objects still take part in what a drop does.
constexpr int drag_point_limit = 60;

// The drop target shown selected while the pointer is over it; object 0
// means none.
struct drop_highlight {
    std::int16_t window;  // handle, 0 the desktop
    std::int16_t parent;  // the window's root, 1 the desktop
    std::int16_t object;
};

// What Ctrl+C took (dragdrop/copy_and_paste.cpp): the names of a window's
// selected items and the search path of their folder, or the letter of the
// first selected disk icon (a drop of disks copies the first one too).
// Only shown items have objects to carry a selection, so there are at most
// as many names as item objects.
constexpr int copied_names_limit = 127;
constexpr int copied_path_size = 82;
struct copied_selection {
    std::int16_t kind;  // copied_kinds
    char folder[copied_path_size];
    std::int16_t count;
    char names[copied_names_limit][13];
    char drive;
};
namespace copied_kinds {
constexpr std::int16_t nothing = 0, window_items = 1, disks = 2;
}

struct dragdrop_storage {
    // x, y pairs: the top-left corners of the selected objects, first on the
    // screen, then relative to the drag box.
    std::int16_t drag_points[2 * drag_point_limit];
    drop_highlight lit;
    // A drive letter and its terminator, handed to an alert by near address.
    char drive_text[2];
    // The search path of a disk's root, D:\*.*, for the windows showing it.
    char root_path[7];
    copied_selection copied;
};

dragdrop_storage& dragdrop_data();

inline std::int16_t* drag_points() { return dragdrop_data().drag_points; }

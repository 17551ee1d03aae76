/*
 * Moves the selection by key, by typed prefix or to everything at once, in the current window or,
 * when there is none, among the desktop's icons. A window is handled by position in its folder's
 * entry list, which is turned into a row and column of the grid; the desktop is handled by the
 * icons' screen positions. Both ways end in select_alone, which leaves one object selected. No
 * cursor is stored: the starting point is found anew from the selected bits in the screen tree.
 */
#include "dragdrop/keyboard_selection.h"

#include <cctype>

#include "dirs/dirs.h"
#include "dragdrop/hit_test.h"
#include "dragdrop/selection.h"
#include "frame/frame_storage.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/views.h"

namespace {

constexpr std::int16_t work_area_attribute = 4;
constexpr std::uint16_t selected = object_states::selected;

rect work_area_of(std::int16_t handle) {
    rect work;
    ws_window_get_rect(handle, work_area_attribute, work);
    return work;
}

// The current window's record, or nullptr for the desktop (or a window
// without a folder).
desk_window* current_desk_window() {
    // A nullptr therefore has two meanings, and callers check current_window() again to tell the
    // desktop from a window without a folder.
    desk_window* w = current_window() ? window_of_handle(current_window()) : nullptr;
    return w && w->folder ? w : nullptr;
}

// Selects `object` of `parent` alone, redrawing what changed.
void select_alone(std::int16_t handle, std::int16_t parent, std::int16_t object) {
    // Clearing comes first; the other way round it would also clear the object just selected.
    deselect_all(handle);
    set_object_state(handle, screen_tree(), parent, object, work_area_of(handle), selected, 1, 1);
}

// ------------------------------------------------------------ a window

dir_entry* entry_at(desk_window* w, std::int16_t index) {
    // An index past the end gives nullptr, while a negative one gives the first entry, as the loop
    // does not run.
    dir_entry* e = w->folder->entries;
    for (; e && index > 0; --index) e = e->next;
    return e;
}

// The index of the first entry whose object is selected, or -1.
std::int16_t selected_index(desk_window* w) {
    const tree_object* tree = screen_tree();
    // The index counts entries without an object too, so that it agrees with entry_at and with the
    // grid position. With several entries selected, the earliest in the list is the starting
    // point.
    std::int16_t index = 0;
    for (dir_entry* e = w->folder->entries; e; e = e->next, ++index)
        if (e->object > 0 && (tree[e->object].state & selected)) return index;
    return -1;
}

// Scrolls the window until the entry's row and column are wholly shown.
void bring_into_view(desk_window* w, std::int16_t index) {
    // The fallback to 1 keeps the division below from dividing by zero. With 4 columns, index 10
    // is row 2, column 2.
    const std::int16_t columns = w->grid_cols > 0 ? w->grid_cols : 1;
    const std::int16_t row = std::int16_t(index / columns), column = std::int16_t(index % columns);
    const std::int16_t rows_shown = w->visible_rows > 0 ? w->visible_rows : 1;
    const std::int16_t columns_shown = w->visible_cols > 0 ? w->visible_cols : 1;
    // The scroll is the smallest that shows the row. With rows 0 and 1 shown, row 2 makes row 1
    // the first, leaving the wanted row at the bottom. Columns follow the same rule.
    if (row < w->first_row)
        scroll_to(w, 1, row);
    else if (row >= w->first_row + rows_shown)
        scroll_to(w, 1, std::int16_t(row - rows_shown + 1));
    if (column < w->first_column)
        scroll_to(w, 0, column);
    else if (column >= w->first_column + columns_shown)
        scroll_to(w, 0, std::int16_t(column - columns_shown + 1));
}

std::int16_t select_entry(desk_window* w, std::int16_t index) {
    // Scrolling comes before the object is read, because only shown items have objects: an entry
    // outside the view may have none until the window has moved to it.
    bring_into_view(w, index);
    dir_entry* e = entry_at(w, index);
    if (!e || e->object <= 0) return 0;
    select_alone(w->handle, w->root, e->object);
    return 1;
}

std::int16_t move_in_window(desk_window* w, std::int16_t move) {
    const std::int16_t count = w->folder->count;
    if (count <= 0) return 0;
    const std::int16_t columns = w->grid_cols > 0 ? w->grid_cols : 1;
    // Without a selection this is -1, and any move then starts at the first entry, except the move
    // to the last one only when something is already selected.
    const std::int16_t from = selected_index(w);
    std::int16_t to = from;
    if (from < 0 || move == selection_moves::first)
        to = 0;
    else if (move == selection_moves::last)
        to = std::int16_t(count - 1);
    else if (move == selection_moves::left)
        to = std::int16_t(from - 1);
    else if (move == selection_moves::right)
        to = std::int16_t(from + 1);
    else if (move == selection_moves::up)
        to = std::int16_t(from - columns);
    else if (move == selection_moves::down)
        to = std::int16_t(from + columns);
    // With 10 entries in 4 columns, down from 7 gives 11 and stays at 7. Left from 4 gives 3, the
    // end of the row above, since only the ends of the list count as edges. Staying still selects
    // the entry again, which reduces a multiple selection to it.
    if (to < 0 || to >= count) to = from;  // at an edge the selection stays
    return select_entry(w, to);
}

// ------------------------------------------------------------ the desktop

rect icon_rect(std::int16_t object) { return object_screen_rect(screen_tree(), desktop_object, object); }

std::int16_t first_selected_icon() {
    const tree_object* tree = screen_tree();
    for (std::int16_t c = tree[desktop_object].first_child; c > desktop_object; c = tree[c].next)
        if (tree[c].state & selected) return c;
    return -1;
}

// The nearest icon in the direction of the move from `from`: the one whose
// centre lies that way with the smallest distance along the move plus
// twice the distance across it, so that an icon in line wins over a
// nearer one off to the side.
std::int16_t icon_toward(std::int16_t from, std::int16_t move) {
    const tree_object* tree = screen_tree();
    const rect f = icon_rect(from);
    // Centres are compared, not corners, so icons of different sizes line up by their middles.
    const long fx = f.x + f.w / 2, fy = f.y + f.h / 2;
    std::int16_t best = -1;
    long best_score = 0;
    for (std::int16_t c = tree[desktop_object].first_child; c > desktop_object; c = tree[c].next) {
        if (c == from) continue;
        const rect r = icon_rect(c);
        const long dx = r.x + r.w / 2 - fx, dy = r.y + r.h / 2 - fy;
        long along = 0, across = 0;
        if (move == selection_moves::left)
            along = -dx, across = dy;
        else if (move == selection_moves::right)
            along = dx, across = dy;
        else if (move == selection_moves::up)
            along = -dy, across = dx;
        else
            along = dy, across = dx;
        // Icons level with the start or behind it are left out, so a move never goes backwards.
        if (along <= 0) continue;
        // Moving right from a centre at 100,100, an icon at 200,100 scores 100, while one at
        // 150,140 scores 50 + 2 * 40 = 130 and loses although it is nearer.
        const long score = along + 2 * (across < 0 ? -across : across);
        // The strict comparison keeps the earlier child when two scores are equal.
        if (best < 0 || score < best_score) best = c, best_score = score;
    }
    return best;
}

std::int16_t move_on_desktop(std::int16_t move) {
    const tree_object* tree = screen_tree();
    std::int16_t first = tree[desktop_object].first_child;
    if (first <= desktop_object) return 0;
    std::int16_t last = first;
    while (tree[last].next > desktop_object) last = tree[last].next;
    // The target starts as the current icon, so when icon_toward finds nothing that way and gives
    // -1, the same icon is selected again and the result is still 1.
    std::int16_t from = first_selected_icon(), to = from;
    if (from < 0 || move == selection_moves::first)
        to = first;
    else if (move == selection_moves::last)
        to = last;
    else if (std::int16_t next = icon_toward(from, move); next > 0)
        to = next;
    select_alone(0, desktop_object, to);
    return 1;
}

// Case is ignored. A name shorter than the prefix fails at its terminator, before anything past it
// is read. The casts matter because toupper is undefined for negative char values other than EOF.
bool starts_with(const char* name, const char* prefix) {
    for (; *prefix; ++prefix, ++name)
        if (std::toupper(static_cast<unsigned char>(*name)) != std::toupper(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

}  // namespace

std::int16_t select_neighbour(std::int16_t move) {
    if (desk_window* w = current_desk_window()) return move_in_window(w, move);
    // A current window without a folder gets no move at all, rather than passing the key on to the
    // desktop's icons.
    if (current_window() != 0) return 0;
    return move_on_desktop(move);
}

std::int16_t select_by_prefix(const char* prefix) {
    // An empty prefix would match every name and select the first item.
    if (!prefix[0]) return 0;
    if (desk_window* w = current_desk_window()) {
        std::int16_t index = 0;
        // The search starts at the first entry each time, so repeating a prefix finds the same
        // entry, and a longer prefix can only stay there or move further on.
        for (dir_entry* e = w->folder->entries; e; e = e->next, ++index)
            if (starts_with(e->name, prefix)) return select_entry(w, index);
        return 0;
    }
    if (current_window() != 0) return 0;
    const tree_object* tree = screen_tree();
    for (std::int16_t c = tree[desktop_object].first_child; c > desktop_object; c = tree[c].next)
        if (starts_with(object_label(c), prefix)) {
            select_alone(0, desktop_object, c);
            return 1;
        }
    return 0;
}

void select_all_items() { set_selection_of_all(current_window(), 1); }

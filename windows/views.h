#pragma once
// Window contents: a window's entries as a grid of icons or text lines, of
// which only the visible part (plus one partly visible column and row) has
// item objects; the sliders on the services' 0-1000 scale; scrolling with a
// screen-to-screen copy of what stays visible; the title and info line.
//
// The grid fills rows of items_per_row cells, a number fixed by the largest
// possible work area, so resizing a window never reflows its items.
#include <cstdint>

#include "windows/windows_storage.h"

struct dir_entry;

namespace view_modes {
constexpr std::uint16_t icons = 0, text = 1;
}

// Stores the view and the sort key and derives the item geometry.
void set_view(std::uint16_t view, std::uint16_t sort_key);

// Counts the entries (clearing their objects), sizes the grid, fits the
// visible columns and rows and moves the first shown column and row back so
// the view never runs past the grid's end. -> the first entry to show, or
// nullptr when the list is shorter.
dir_entry* layout_items(desk_window* window, std::int16_t columns_fit, std::int16_t rows_fit);

// The entry's app and is_program from the registry.
void entry_app(dir_entry* entry);

// Rebuilds the window's item objects for that work area, and its sliders.
void build_window_objects(desk_window* window, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
// After a scroll (a new first column or row, the same list and work area):
// keeps the items that stay shown, moved to their new cells with their
// state, frees those that left and makes only the new ones, and sets the
// sliders. -> 0, having changed nothing a full build would not redo, when
// the items were not laid out for this list and work area or the pool of
// objects runs short: then build_window_objects must follow.
std::int16_t move_window_objects(desk_window* window, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);

// Makes `index` the first shown row (vertical 1) or column (vertical 0),
// clamped to the grid, and brings the screen up to date; -> 0 when nothing
// moved.
std::int16_t scroll_to(desk_window* window, std::int16_t vertical, std::int16_t index);
// Slider messages: position 0 to 1000.
void slider_moved(std::int16_t handle, std::int16_t position, std::int16_t vertical);
// Arrow messages: 0 page up, 1 page down, 2 row up, 3 row down, 4 page left,
// 5 page right, 6 column left, 7 column right.
void arrow_action(std::int16_t handle, std::int16_t action);

// For every window in use: sort its entries again, rebuild its items with
// its work area, or post a redraw of it (top window first).
void resort_windows();
void rebuild_windows();
void redraw_windows();

// The info line from free string 0 (%L the total size, %W the count) and
// the title: the folder's path up to its first "*", between two spaces.
// A list the entry pool cut short says how many of how many items it shows
// (free string 32), or that it shows none (33).
constexpr std::int16_t info_line_string = 0, info_line_partial = 32, info_line_none_listed = 33;
void format_info_line(desk_window* window);
void format_title(desk_window* window);

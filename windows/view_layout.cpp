#include "config/config_storage.h"
#include "config/icon_file.h"
#include "config/registry.h"
#include "dirs/dirs.h"
#include "frame/frame_storage.h"
#include "platform/drawing.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/text_line.h"
#include "windows/views.h"
#include "windows/views_storage.h"

namespace {

// An entry that no registry line matches is shown with icon 0, so it stays
// visible and can still be selected, copied or deleted.
constexpr std::int16_t unmatched_icon = 0;

// The first shown column or row moves back until the shown part reaches
// the end of the grid, never before 0.
void fit_span(std::int16_t grid, std::int16_t fit, std::int16_t& visible, std::int16_t& first) {
    visible = min_of(grid, fit > 0 ? fit : 1);
    while (grid - first < visible && first > 0) --first;
    if (first < 0) first = 0;
}

void make_icon_item(std::int16_t o, dir_entry* e) {
    tree_object& object = screen_tree()[o];
    object.type = object_types::icon;
    entry_app(e);
    std::int16_t icon = unmatched_icon;
    if (e->app) icon = e->is_program == 1 ? e->app->icon : e->app->doc_icon;
    // Records past the file's end mark were never fixed up: their bitmap
    // addresses are still bitmap numbers.
    if (!icon_number_valid(icon)) icon = unmatched_icon;
    object_icons()[o] = icon;
    icon_descriptor& d = icon_of_object()[o];
    d = icon_templates()[icon];
    d.label = far_address_of(e->name);
    object.spec = far_address_of(&d);
}

void make_text_item(std::int16_t o, dir_entry* e) {
    tree_object& object = screen_tree()[o];
    object.type = object_types::text_line;
    line_block& block = object_line_blocks()[o];
    block.draw = text_line_entry_address();
    block.parameter = far_address_of(&e->attributes);
    object.spec = far_address_of(&block);
    entry_app(e);
}

// Everything but the cell's place, which place_item gives.
void make_item(std::int16_t o, dir_entry* e, bool icons) {
    tree_object& object = screen_tree()[o];
    object.state = object_states::window_item;
    object.flags = 0;
    if (icons)
        make_icon_item(o, e);
    else
        make_text_item(o, e);
}

// The item of the cell `column` and `row` cells from the first shown one.
void place_item(std::int16_t o, std::int16_t column, std::int16_t row) {
    const views_storage& v = views_data();
    tree_object& object = screen_tree()[o];
    object.x = std::int16_t(column * v.pitch_x + v.gap_x);
    object.y = std::int16_t(row * v.pitch_y + v.gap_y);
    object.w = v.item_width;
    object.h = v.item_height;
}

// The cells that have items from a first shown column and row: the visible
// ones and one partly visible column and row, as far as the grid goes.
struct item_span {
    std::int16_t first_column, first_row, columns, rows;
};

item_span span_of(const desk_window* w, std::int16_t first_column, std::int16_t first_row) {
    return {first_column, first_row,
            min_of(std::int16_t(w->visible_cols + 1), std::int16_t(w->grid_cols - first_column)),
            min_of(std::int16_t(w->visible_rows + 1), std::int16_t(w->grid_rows - first_row))};
}

bool span_holds(const item_span& s, std::int16_t column, std::int16_t row) {
    return column >= s.first_column && column < s.first_column + s.columns && row >= s.first_row &&
           row < s.first_row + s.rows;
}

// The entry of the span's first cell, or nullptr when the list is shorter.
dir_entry* span_first(const desk_window* w, const item_span& s) {
    dir_entry* e = w->folder ? w->folder->entries : nullptr;
    for (long skip = long(s.first_row) * w->grid_cols + s.first_column; e && skip > 0; --skip) e = e->next;
    return e;
}

// Calls visit(entry, column, row) for the span's entries in list order, from
// `e`, the span's first, until it returns false. A grid row holds grid_cols
// entries (items_per_row, or fewer when all of them fit in one row).
template <class visitor>
void walk_span(const desk_window* w, const item_span& s, dir_entry* e, visitor visit) {
    for (std::int16_t r = 0; r < s.rows && e; ++r) {
        for (std::int16_t c = 0; c < s.columns && e; ++c, e = e->next)
            if (!visit(e, std::int16_t(s.first_column + c), std::int16_t(s.first_row + r))) return;
        // The rest of this grid row and the hidden start of the next.
        for (std::int16_t skip = std::int16_t(w->grid_cols - s.columns); skip > 0 && e; --skip) e = e->next;
    }
}

void laid_out(desk_window* w, std::int16_t items) {
    w->laid_out_folder = w->folder;
    w->laid_out_column = w->first_column;
    w->laid_out_row = w->first_row;
    w->laid_out_items = items;
}

// The services redraw nothing for a value they already have, but the call
// itself is not free: an unchanged value is not sent.
void set_slider(desk_window* w, int which, std::int16_t attribute, std::int16_t value) {
    if (w->sliders_sent[which] == value) return;
    w->sliders_sent[which] = value;
    ws_window_set(w->handle, attribute, value, 0, 0, 0);
}

void set_sliders(desk_window* w) {
    set_slider(w, 0, 15, mul_div_round(w->visible_cols, 1000, w->grid_cols));
    set_slider(w, 1, 8,
               w->visible_cols < w->grid_cols
                   ? mul_div_round(w->first_column, 1000, std::int16_t(w->grid_cols - w->visible_cols))
                   : 0);
    set_slider(w, 2, 16, mul_div_round(w->visible_rows, 1000, w->grid_rows));
    set_slider(w, 3, 9,
               w->visible_rows < w->grid_rows
                   ? mul_div_round(w->first_row, 1000, std::int16_t(w->grid_rows - w->visible_rows))
                   : 0);
}

}  // namespace

void set_view(std::uint16_t view, std::uint16_t sort_key) {
    dirs_storage& d = dirs_data();
    views_storage& v = views_data();
    const screen_metrics& m = metrics();
    d.view_mode = view;
    d.sort_key = sort_key;
    if (view == view_modes::icons) {
        v.item_width = icon_cell_width();
        v.item_height = icon_cell_height();
        v.gap_x = m.height > 300 ? 8 : 0;
    } else {
        v.item_width = std::int16_t(45 * m.cell_w);
        v.item_height = m.cell_h;
        v.gap_x = std::int16_t(2 * m.cell_w - 1);
    }
    v.gap_y = 2;
    v.pitch_x = std::int16_t(v.item_width + v.gap_x);
    v.pitch_y = std::int16_t(v.item_height + v.gap_y);
    // Before the icons are known a cell may have no size; a row still holds
    // one item rather than dividing by zero.
    v.items_per_row = v.pitch_x > 0 ? std::int16_t(max_work_area().w / v.pitch_x) : 1;
    if (v.items_per_row < 1) v.items_per_row = 1;
}

dir_entry* layout_items(desk_window* window, std::int16_t columns_fit, std::int16_t rows_fit) {
    const views_storage& v = views_data();
    dir_entry* first = window->folder ? window->folder->entries : nullptr;
    std::int16_t count = 0;
    for (dir_entry* e = first; e; e = e->next) {
        e->object = -1;
        ++count;
    }
    std::int16_t per_row = v.items_per_row > 0 ? v.items_per_row : 1;
    window->grid_cols = max_of(min_of(count, per_row), 1);
    window->grid_rows = max_of(std::int16_t(count / per_row + (count % per_row ? 1 : 0)), 1);
    fit_span(window->grid_cols, columns_fit, window->visible_cols, window->first_column);
    fit_span(window->grid_rows, rows_fit, window->visible_rows, window->first_row);

    long skip = long(window->first_row) * per_row + window->first_column;
    dir_entry* e = first;
    while (e && skip-- > 0) e = e->next;
    return e;
}

void entry_app(dir_entry* entry) {
    std::int16_t is_program = 0;
    std::uint16_t kind = (entry->attributes & folder_attribute) ? 1 : 0;
    entry->app = find_app_for(0, kind, 0, entry->name, &is_program);
    entry->is_program = entry->app ? std::uint16_t(is_program) : 0;
}

void build_window_objects(desk_window* window, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
    const views_storage& v = views_data();
    root_reset(window->root, x, y, w, h);
    std::int16_t pitch_x = v.pitch_x > 0 ? v.pitch_x : 1, pitch_y = v.pitch_y > 0 ? v.pitch_y : 1;
    dir_entry* first = layout_items(window, std::int16_t(w / pitch_x), std::int16_t(h / pitch_y));
    const item_span span = span_of(window, window->first_column, window->first_row);
    const bool icons = dirs_data().view_mode == view_modes::icons;
    std::int16_t items = 0;
    walk_span(window, span, first, [&](dir_entry* e, std::int16_t c, std::int16_t r) {
        std::int16_t o = item_alloc(window->root, 0, 0, 0, 0);
        if (o == 0) return false;
        e->object = o;
        make_item(o, e, icons);
        place_item(o, std::int16_t(c - span.first_column), std::int16_t(r - span.first_row));
        ++items;
        return true;
    });
    laid_out(window, items);
    set_sliders(window);
}

std::int16_t move_window_objects(desk_window* window, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
    const tree_object& root = screen_tree()[window->root];
    if (!window->folder || window->laid_out_folder != window->folder || root.x != x || root.y != y || root.w != w ||
        root.h != h)
        return 0;
    const item_span before = span_of(window, window->laid_out_column, window->laid_out_row);
    const item_span after = span_of(window, window->first_column, window->first_row);
    // Every entry laid out before has its object and there are no others
    // (the grid was the same then), unless the pool ran short at the build:
    // such a window is made afresh.
    bool whole = true;
    int found = 0;
    walk_span(window, before, span_first(window, before), [&](dir_entry* e, std::int16_t, std::int16_t) {
        whole = e->object >= first_item_object && e->object <= last_item_object;
        ++found;
        return whole;
    });
    if (!whole || found != window->laid_out_items) return 0;
    walk_span(window, before, span_first(window, before), [&](dir_entry* e, std::int16_t c, std::int16_t r) {
        if (!span_holds(after, c, r)) {
            item_free(e->object);
            e->object = -1;
        }
        return true;
    });
    // The kept items and the new ones, linked in list order as a full build
    // links them.
    const bool icons = dirs_data().view_mode == view_modes::icons;
    std::int16_t last = -1, items = 0;
    bool short_of_objects = false;
    walk_span(window, after, span_first(window, after), [&](dir_entry* e, std::int16_t c, std::int16_t r) {
        const bool kept = e->object >= first_item_object;
        if (short_of_objects) {
            // Left out of the links: freed, so the full build finds them free.
            if (kept) item_free(e->object);
            e->object = -1;
            return true;
        }
        if (!kept) {
            std::int16_t o = item_take(window->root);
            if (o == 0) {
                short_of_objects = true;
                return true;
            }
            e->object = o;
            make_item(o, e, icons);
        }
        place_item(e->object, std::int16_t(c - after.first_column), std::int16_t(r - after.first_row));
        children_link(window->root, last, e->object);
        last = e->object;
        ++items;
        return true;
    });
    children_end(window->root, last);
    if (short_of_objects) return 0;
    laid_out(window, items);
    set_sliders(window);
    return 1;
}

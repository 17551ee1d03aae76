#include "config/desktop_icons.h"

#include "config/config_storage.h"
#include "config/icon_file.h"
#include "frame/frame_storage.h"
#include "platform/drawing.h"
#include "platform/window_calls.h"

namespace {

// The leftover of a row or column is spread over its steps.
std::int16_t spread_step(std::int16_t cell, std::int16_t length) {
    if (cell <= 0) return 1;
    const std::int16_t count = std::int16_t(length / cell);
    if (count <= 0) return cell;
    return std::int16_t(cell + (length % cell) / count);
}

// Rounds to the nearest multiple of step (halves down) within the length,
// adding the leftover in the far half.
std::int16_t snap_axis(std::int16_t p, std::int16_t step, std::int16_t length) {
    const std::int16_t q = std::int16_t(p / step), r = std::int16_t(p % step);
    std::int16_t v = std::int16_t(step * (r > step / 2 ? q + 1 : q));
    // The last place is the last multiple of the step whose cell fits, so
    // that a place read back from its grid index snaps to itself.
    const std::int16_t last = std::int16_t(((length - step) / step) * step);
    if (v > last) v = last;
    // A place left of or above the first one would be off the desktop.
    if (v < 0) v = 0;
    if (v > length / 2) v = std::int16_t(v + length % step);
    return v;
}

void build_outlines(config_storage& c) {
    const icon_descriptor& first = c.icon_table[0];
    const std::int16_t W = c.icon_cell_width, H = c.icon_cell_height, A = first.icon_h;
    const std::int16_t m = std::int16_t((W - first.icon_w) / 2);
    const std::int16_t icon[18] = {m, 0, m, A, 0, A, 0, H, W, H, W, A, std::int16_t(W - m), A, std::int16_t(W - m),
                                   0, m, 0};
    for (int i = 0; i < 18; ++i) c.icon_outline[i] = icon[i];
    const std::int16_t tw = std::int16_t(12 * metrics().cell_w), th = metrics().cell_h;
    const std::int16_t text[10] = {0, 0, tw, 0, tw, th, 0, th, 0, 0};
    for (int i = 0; i < 10; ++i) c.text_outline[i] = text[i];
}

}  // namespace

void desktop_grid_setup() {
    config_storage& c = config_data();
    const screen_metrics& m = metrics();
    const icon_descriptor& first = c.icon_table[0];
    c.icon_cell_width = std::int16_t(12 * m.small_cell_w + 2 * first.label_x);
    c.icon_cell_height = std::int16_t(first.icon_h + m.small_cell_h + 2);
    const std::int16_t gx = std::int16_t(c.icon_cell_width + (m.height > 300 ? 8 : 0));
    c.grid_step_x = spread_step(gx, m.width);
    const std::int16_t gy = std::int16_t(c.icon_cell_height + 2);
    c.grid_step_y = spread_step(gy, std::int16_t(m.height - m.box_h));

    const std::int16_t y0 = desk_work_area().y;
    for (app_entry* e = c.registry; e; e = e->next)
        snap_to_grid(std::int16_t(e->x * c.grid_step_x), std::int16_t(e->y * c.grid_step_y + y0), &e->x, &e->y);
    build_outlines(c);
}

void snap_to_grid(std::int16_t x, std::int16_t y, std::int16_t* x_out, std::int16_t* y_out) {
    const config_storage& c = config_data();
    const rect& desk = desk_work_area();
    *x_out = snap_axis(x, c.grid_step_x, metrics().width);
    *y_out = std::int16_t(snap_axis(std::int16_t(y - desk.y), c.grid_step_y, desk.h) + desk.y);
}

void step_toward_trash(std::int16_t x, std::int16_t y, std::int16_t* x_out, std::int16_t* y_out) {
    const config_storage& c = config_data();
    const app_entry* trash = c.registry;
    while (trash && trash->kind != item_kinds::trash) trash = trash->next;
    *x_out = x;
    *y_out = y;
    if (!trash) {
        *x_out = std::int16_t(x + c.grid_step_x);
        return;
    }
    const int dx = trash->x - x, dy = trash->y - y;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    if ((dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx))
        *y_out = std::int16_t(y + sy * c.grid_step_y);
    else
        *x_out = std::int16_t(x + sx * c.grid_step_x);
}

const std::int16_t* icon_outline() { return config_data().icon_outline; }
const std::int16_t* text_outline() { return config_data().text_outline; }

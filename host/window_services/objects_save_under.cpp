/*
 * Copies a screen area row by row into one packed buffer and later copies it back; one area is
 * held at a time, so a second save drops the first.
 */
#include "host/window_services/objects_save_under.h"

#include <algorithm>

namespace host {

void save_under::save(workstation& ws, const windows::ws_rect& r) {
    framebuffer& f = ws.frame();
    area_ = windows::intersect(r, {0, 0, f.width, f.height});
    pixels_.clear();
    if (area_.empty()) {
        area_ = {};
        return;
    }
    pixels_.reserve(std::size_t(area_.w) * std::size_t(area_.h));
    for (int y = area_.y; y < area_.bottom(); ++y) {
        const std::uint8_t* row = &f.at(area_.x, y);
        pixels_.insert(pixels_.end(), row, row + area_.w);
    }
}

void save_under::restore(workstation& ws) {
    if (area_.empty()) return;
    framebuffer& f = ws.frame();
    const std::uint8_t* from = pixels_.data();
    for (int y = area_.y; y < area_.bottom(); ++y, from += area_.w) std::copy_n(from, area_.w, &f.at(area_.x, y));
    // The copy goes straight into the framebuffer, not through a drawing call, so the change is
    // counted and announced here.
    ++f.generation;
    if (ws.on_frame_changed) ws.on_frame_changed();
    area_ = {};
    pixels_.clear();
}

}  // namespace host

#pragma once
// The screen beneath something the services show for a moment (a menu box,
// an alert): kept when it opens and put back, pixel for pixel, when it closes.
#include <cstdint>
#include <vector>

#include "host/graphics_services/workstation.h"
#include "host/window_services/visible_rects.h"

namespace host {

class save_under {
public:
    // Keeps the pixels of `r` (the part on the screen); forgets any earlier area.
    void save(workstation& ws, const windows::ws_rect& r);
    // Puts them back and forgets them; nothing when nothing is kept.
    void restore(workstation& ws);
    bool holding() const { return !area_.empty(); }
    const windows::ws_rect& area() const { return area_; }

private:
    windows::ws_rect area_{};
    std::vector<std::uint8_t> pixels_;
};

}  // namespace host

// The desktop: window 0's background, drawn from the tree a program hands
// over with attribute 14, or a plain pattern while there is none.
#include "host/window_services/objects_pen.h"
#include "host/window_services/window_manager.h"

namespace host::windows {

namespace {
// Deep enough for the background, its icons and anything they hold.
constexpr int desktop_depth = 8;
}  // namespace

void window_manager::draw_desktop(std::span<const ws_rect> rects) {
    for (const ws_rect& r : rects) {
        ws_rect clip = intersect(r, desk_);
        if (clip.empty()) continue;
        counters_.desktop_pixels += clip.area();
        if (desktop_tree_ != 0) {
            objects::draw_objects(painter_, desktop_tree_, desktop_first_, desktop_depth, clip);
            continue;
        }
        pen p(painter_.screen);
        p.clip(clip);
        bool colour = painter_.screen.mode().colours > 2;
        p.pattern(clip, colour ? colours::green : colours::black, colour ? 4 : 3);  // grey dots in two colours
    }
}

}  // namespace host::windows

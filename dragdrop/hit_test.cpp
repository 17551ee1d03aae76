#include "dragdrop/hit_test.h"

#include "config/config_storage.h"
#include "dirs/dirs_storage.h"
#include "platform/drawing.h"
#include "platform/window_calls.h"

namespace {

// The icon rules: the label box, or else the mask pixel at the middle of
// the tested rectangle's overlap with the image.
bool icon_hit(std::int16_t object, rect tested) {
    std::int16_t number = object_icons()[object];
    if (number < 0 || number >= icon_record_count) return false;
    const icon_descriptor& d = icon_table()[number];

    rect label{d.label_x, d.label_y, d.label_w, d.label_h};
    rect probe = tested;
    if (rect_intersect(label, probe)) return true;

    rect image{d.icon_x, d.icon_y, d.icon_w, d.icon_h};
    rect overlap = tested;
    if (!rect_intersect(image, overlap)) return false;
    std::int16_t px = std::int16_t(overlap.x - d.icon_x + tested.w / 2);
    std::int16_t py = std::int16_t(overlap.y - d.icon_y + tested.h / 2);
    // Half the tested rectangle can reach past the image's right or bottom
    // edge; the sample then moves to the nearest pixel of the mask, so the
    // mask is never read outside its bitmap.
    if (px >= d.icon_w) px = std::int16_t(d.icon_w - 1);
    if (py >= d.icon_h) py = std::int16_t(d.icon_h - 1);
    return mask_bit_at(px, py, d.mask, std::int16_t(d.icon_w / 8)) != 0;
}

bool text_line_hit(rect box, const rect& tested) {
    box.w = std::int16_t(text_line_hit_cells * metrics().cell_w);
    box.h = metrics().cell_h;
    return rect_intersect(tested, box) != 0;
}

}  // namespace

std::int16_t mask_bit_at(std::int16_t x, std::int16_t y, far_address mask, std::int16_t bytes_per_line) {
    if (x < 0 || y < 0 || mask == 0) return 0;
    std::int32_t word_index = std::int32_t(bytes_per_line) * y / 2 + x / 16;
    std::uint16_t bits = far_read_word(mask + std::uint32_t(2 * word_index));  // 0 outside memory
    return std::int16_t(bits >> (15 - x % 16) & 1);
}

std::int16_t object_hit_test(tree_object* tree, std::int16_t parent, std::int16_t object, std::int16_t x,
                             std::int16_t y, std::int16_t w, std::int16_t h) {
    rect at = object_screen_rect(tree, parent, object);
    // Desktop icons are always icons, whatever the windows show.
    std::uint16_t view = parent == desktop_object ? 0 : dirs_data().view_mode;
    switch (view) {
        case 0:
            return icon_hit(object, {std::int16_t(x - at.x), std::int16_t(y - at.y), w, h}) ? object : parent;
        case 1:
            return text_line_hit(at, {x, y, w, h}) ? object : parent;
        default:
            return object;
    }
}

std::int16_t find_object_at(tree_object* tree, std::int16_t parent, std::int16_t x, std::int16_t y) {
    std::int16_t hit = ws_object_find(far_address_of(tree), parent, 2, x, y);
    if (hit == parent || hit == -1) return hit;
    return object_hit_test(tree, parent, hit, x, y, 1, 1);
}

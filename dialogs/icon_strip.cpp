// The icon strip of the install application dialog and the loop that runs
// the dialog: the pair shown follows the arrows, the track and the slider,
// and the variant buttons follow the start type.
#include "config/config_storage.h"
#include "config/icon_file.h"
#include "dialogs/dialogs_storage.h"
#include "dialogs/install_app_objects.h"
#include "frame/frame.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/window_calls.h"

namespace {

using namespace install_app_objects;

constexpr std::uint16_t disabled_state = 0x0008;
constexpr std::int16_t draw_depth = 8;
constexpr std::int16_t double_click_bit = std::int16_t(0x8000);
constexpr std::int16_t program_caption = 2, document_caption = 3;
constexpr std::int16_t take_mouse = 3, give_mouse_back = 2, vertical = 1;
// Fields 4 to 9 are looked at for the first empty one; when all six hold
// text the cursor goes to field 10.
constexpr std::int16_t cursor_fields = 6;

std::int16_t word_of(far_address tree, std::int16_t object, std::uint16_t field) {
    return std::int16_t(far_read_word(dialog_object_field(tree, object, field)));
}
void set_word(far_address tree, std::int16_t object, std::uint16_t field, std::int16_t value) {
    far_write_word(dialog_object_field(tree, object, field), std::uint16_t(value));
}

// Makes the object an icon object showing icon `icon` with `label` below,
// both centred in the object. An icon number the file has no record for is
// shown as record 0.
void dialog_icon_set(far_address tree, std::int16_t object, std::int16_t icon, icon_descriptor& d, const char* label) {
    d = icon_templates()[icon_number_valid(icon) ? icon : 0];
    d.label = far_address_of(label);
    const std::int16_t w = word_of(tree, object, dialog_field::w);
    d.icon_x = std::int16_t((w - d.icon_w) / 2);
    d.label_x = std::int16_t((w - d.label_w) / 2);
    set_word(tree, object, object_fields::type, std::int16_t(object_types::icon));
    far_write_long(dialog_object_field(tree, object, dialog_field::spec), far_address_of(&d));
}

// Draws the dialog again within the object's place: a text is drawn over
// what is there, so a shorter pair name must not leave the end of a longer
// one behind.
void redraw_place_of(far_address tree, std::int16_t object) {
    rect r;
    ws_object_offset(tree, object, r.x, r.y);
    r.w = word_of(tree, object, dialog_field::w);
    r.h = word_of(tree, object, dialog_field::h);
    ws_object_draw(tree, 0, draw_depth, r);
}

bool field_empty(far_address tree, std::int16_t object) {
    char* text = dialogs_data().type_text;
    field_get_text(tree, object, text);
    return text[0] == 0;
}

// After a press on a start type: type G has no lower-case variant; F and P
// bring it back, with the normal variant chosen.
void follow_start_type(far_address tree, std::int16_t type) {
    if (type == type_g) {
        dialog_set_state(tree, normal_variant, state_selected_bit);
        dialog_set_state(tree, lower_case_variant, disabled_state);
    } else if (dialog_state(tree, lower_case_variant) & disabled_state) {
        dialog_set_state(tree, normal_variant, state_selected_bit);
        dialog_set_state(tree, lower_case_variant, 0);
    }
    dialog_redraw_object(tree, variant_box);
}

// The pairs the strip steps by for a press on `object` at pointer y.
std::int16_t step_of(far_address tree, std::int16_t object, std::int16_t pointer_y, std::int16_t n,
                     std::int16_t count) {
    switch (object) {
        case up_arrow:
            return -1;
        case down_arrow:
            return 1;
        case track: {
            std::int16_t x = 0, y = 0;
            ws_object_offset(tree, slider, x, y);
            return pointer_y > y ? 1 : -1;
        }
        case slider: {
            ws_window_update(take_mouse);
            const std::int16_t p = ws_drag_slider(tree, track, slider, vertical);
            ws_window_update(give_mouse_back);
            return std::int16_t(mul_div_round(p, std::int16_t(count - 1), 1000) - n);
        }
        default:
            return 0;
    }
}

}  // namespace

void icon_strip_layout(far_address tree) {
    const std::int16_t b = std::int16_t(metrics().box_h + 2);
    const std::int16_t height = word_of(tree, scroll_frame, dialog_field::h);
    set_word(tree, up_arrow, dialog_field::h, b);
    set_word(tree, track, dialog_field::y, b);
    set_word(tree, track, dialog_field::h, std::int16_t(height - 2 * b > 1 ? height - 2 * b : 1));
    set_word(tree, down_arrow, dialog_field::y, std::int16_t(height - b));
    set_word(tree, down_arrow, dialog_field::h, b);
}

void icon_strip_show(far_address tree, std::int16_t n, std::int16_t count) {
    dialogs_storage& d = dialogs_data();
    const std::int16_t g = word_of(tree, track, dialog_field::h);
    std::int16_t size = g, y = 0;
    if (count > 1) {
        size = max_of(mul_div_round(1, g, count), std::int16_t(metrics().box_h / 2 + 2));
        y = mul_div_round(n, std::int16_t(g - size), std::int16_t(count - 1));
    }
    set_word(tree, slider, dialog_field::y, y);
    set_word(tree, slider, dialog_field::h, size);

    copy_text(free_string(program_caption), d.icon_labels[0]);
    dialog_icon_set(tree, program_icon, std::int16_t(first_program_icon + n), d.dialog_icons[0], d.icon_labels[0]);
    copy_text(free_string(document_caption), d.icon_labels[1]);
    dialog_icon_set(tree, document_icon, std::int16_t(first_document_icon + n), d.dialog_icons[1], d.icon_labels[1]);
    // A pair the file does not name shows no name.
    field_set_text(tree, pair_name, n < icon_name_count() ? icon_pair_name(n) : "");
}

std::int16_t icon_strip_run(far_address tree, std::int16_t n, std::int16_t count) {
    // With no named pair the strip still shows the first one.
    if (count < 1) count = 1;
    dialog_open(tree);
    for (;;) {
        std::int16_t k = 0;
        while (k < cursor_fields && !field_empty(tree, std::int16_t(first_type_field + k))) ++k;
        const std::int16_t exit =
            std::int16_t(ws_dialog_run(tree, std::int16_t(first_type_field + k)) & ~double_click_bit);
        ws_mouse mouse;
        ws_pointer_state(mouse);
        if (exit == install_button || exit == remove_button || exit == cancel_button) break;
        if (exit == type_g || exit == type_f || exit == type_p) follow_start_type(tree, exit);

        const std::int16_t step = step_of(tree, exit, mouse.y, n, count);
        if (step == 0) continue;
        std::int16_t next = std::int16_t(n + step);
        if (next < 0) next = 0;
        if (next >= count) next = std::int16_t(count - 1);
        if (next == n) continue;
        n = next;
        icon_strip_show(tree, n, count);
        redraw_place_of(tree, pair_name);
        dialog_redraw_object(tree, track);
        dialog_redraw_object(tree, icon_box);
    }
    dialog_close(tree);
    return n;
}

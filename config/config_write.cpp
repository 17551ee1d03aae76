#include "config/config_text.h"

#include "config/registry.h"
#include "frame/frame.h"
#include "frame/frame_storage.h"
#include "platform/dos_calls.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/text.h"
#include "platform/window_calls.h"

namespace {

constexpr std::int16_t sound_setting = 62;
constexpr char end_of_file = 0x1A;
// Room kept after the lines for the end-of-file byte and the NUL.
constexpr int text_limit = config_buffer_size - 2;

char* line_end(char* p) {
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

char type_letter(const app_entry& e) {
    switch (e.kind) {
        case item_kinds::folder:
            return 'D';
        case item_kinds::disk:
            return 'M';
        case item_kinds::trash:
            return 'T';
        default:
            break;
    }
    if ((e.flags & app_flags::graphics) == app_flags::graphics) return 'G';
    const char letter = (e.flags & app_flags::ask_parameters) ? 'P' : 'F';
    return (e.flags & app_flags::lower_case) ? char(letter - 'A' + 'a') : letter;
}

bool holds_at_sign(const char* text) { return *find_char(text, '@') == '@'; }

int entry_line_length(const app_entry& e) {
    const bool desktop = e.flags & app_flags::desktop;
    return 2 + (desktop ? 4 : 0) + 4 + 1 + (desktop ? 2 : 0) + int(text_length(e.name)) + 2 +
           int(text_length(e.doc_types)) + 2 + 1;
}

char* write_entry_line(char* p, const app_entry& e) {
    const config_storage& c = config_data();
    const bool desktop = e.flags & app_flags::desktop;
    *p++ = '#';
    *p++ = type_letter(e);
    if (desktop) {
        // Steps are 0 only before a read has laid out the grid.
        const std::int16_t sx = c.grid_step_x ? c.grid_step_x : 1, sy = c.grid_step_y ? c.grid_step_y : 1;
        p = write_hex_byte(p, std::int16_t(e.x / sx));
        p = write_hex_byte(p, std::int16_t((e.y - desk_work_area().y) / sy));
    }
    p = write_hex_byte(p, e.icon);
    p = write_hex_byte(p, e.doc_icon);
    *p++ = ' ';
    if (desktop) {
        *p++ = e.drive ? char(e.drive) : ' ';
        *p++ = ' ';
    }
    p = write_text_field(p, e.name);
    p = write_text_field(p, e.doc_types);
    return line_end(p - 1);  // the line end takes the place of the last space
}

// `kept` false writes the slot empty, so it is not reopened.
char* write_window_line(char* p, const window_slot& slot, bool kept) {
    const screen_metrics& m = metrics();
    *p++ = '#';
    *p++ = 'W';
    p = write_hex_byte(p, slot.first_column);
    p = write_hex_byte(p, slot.first_row);
    p = write_hex_byte(p, std::int16_t(slot.x / m.cell_w));
    p = write_hex_byte(p, std::int16_t(slot.y / m.cell_h));
    p = write_hex_byte(p, std::int16_t(slot.w / m.cell_w));
    p = write_hex_byte(p, std::int16_t(slot.h / m.cell_h));
    p = write_hex_byte(p, slot.origin_object);
    *p++ = ' ';
    // '@' ends the path when it is read back, so a path holding one (a DOS
    // name may) would reopen another folder: such a slot is written empty.
    if (kept && !holds_at_sign(slot.path))
        for (int i = 0; i < slot_path_size - 1 && slot.path[i]; ++i) *p++ = slot.path[i];
    *p++ = '@';
    return line_end(p);
}

// Builds the whole text with the first `windows_kept` window slots; -> its
// length with the NUL. *complete is false when a registry line had to be
// left out.
int build_text(bool* complete, int windows_kept = window_slot_count) {
    config_storage& c = config_data();
    char* text = c.config_buffer;
    fill_bytes(config_buffer_size, 0, text);
    char* p = text;

    *p++ = '#';
    *p++ = 'E';
    p = write_hex_byte(p, settings_byte(c.settings));
    p = write_hex_byte(p, gs_escape(sound_setting, 1, -1) == 0 ? 1 : 0);
    p = line_end(p);
    for (int i = 0; i < window_slot_count; ++i) p = write_window_line(p, c.slots[i], i < windows_kept);

    *complete = true;
    app_list_reverse();
    for (const app_entry* e = c.registry; e; e = e->next) {
        if (e->flags & app_flags::built_in) continue;
        // A text holding '@' cannot be read back as it was; nor can a line that does not fit.
        if (holds_at_sign(e->name) || holds_at_sign(e->doc_types) || p - text + entry_line_length(*e) > text_limit) {
            *complete = false;
            continue;
        }
        p = write_entry_line(p, *e);
    }
    app_list_reverse();
    *p++ = end_of_file;
    *p++ = 0;
    return int(p - text);
}

constexpr std::int16_t file_not_writable_alert = 30;

// The text into the file, asking again while it cannot be written whole.
std::int16_t write_file(int length) {
    for (;;) {
        if (replace_on_search_path(free_string(7), config_data().config_buffer, std::uint16_t(length))) return 1;
        if (show_alert(1, file_not_writable_alert, nullptr) == 2) return 0;
    }
}

int hand_over(int length) { return ws_state_write(far_address_of(config_data().config_buffer), std::int16_t(length)); }

}  // namespace

std::int16_t config_text_fits() {
    bool complete = false;
    build_text(&complete);
    return complete;
}

std::int16_t config_write(std::int16_t to_file) {
    bool complete = false;
    int length = build_text(&complete);
    if (complete) {
        const std::int16_t buffer_result = std::int16_t(hand_over(length));
        // The file ends with the end-of-file byte, without the NUL.
        return to_file ? write_file(length - 1) : buffer_result;
    }
    show_alert(1, configuration_full_alert, nullptr);
    if (to_file) return 0;
    // The next start of the shell still gets every registry line: the last
    // windows give way to them.
    for (int kept = window_slot_count - 1; kept >= 0 && !complete; --kept) length = build_text(&complete, kept);
    if (complete) hand_over(length);
    return 0;
}

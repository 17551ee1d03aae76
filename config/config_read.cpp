/*
 * Turns the configuration text into the registry entries, settings and window slots held in
 * config_data(). config_read resets that storage, load_text fills config_buffer, and read_lines
 * picks a reader by the letter after a '#'. The line readers take a position in the text and
 * return the one where they stopped, and the scan goes on from there. The icons and the desktop
 * grid follow once the lines are read.
 */
#include "config/config_text.h"

#include "config/desktop_icons.h"
#include "config/icon_file.h"
#include "config/registry.h"
#include "frame/frame.h"
#include "platform/dos_calls.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"

namespace {

constexpr std::int16_t sound_setting = 62;
constexpr std::int16_t first_built_in = 11, last_built_in = 16;

// Stops on the line end, not past it.
const char* skip_line(const char* p) {
    while (!line_end(*p)) ++p;
    return p;
}

// One separator character, never the end of the text.
const char* skip_one(const char* p) { return *p ? p + 1 : p; }

bool entry_letter(char letter) {
    switch (letter) {
        case 'D':
        case 'F':
        case 'f':
        case 'G':
        case 'M':
        case 'P':
        case 'p':
        case 'T':
            return true;
        default:
            return false;
    }
}

// F takes the default branch: a plain file with no flags.
void kind_and_flags(char letter, app_entry& e) {
    e.kind = item_kinds::file;
    e.flags = 0;
    switch (letter) {
        case 'D':
            e.kind = item_kinds::folder;
            break;
        case 'f':
            e.flags = app_flags::lower_case;
            break;
        case 'G':
            e.flags = app_flags::graphics;
            break;
        case 'P':
            e.flags = app_flags::ask_parameters;
            break;
        case 'p':
            e.flags = app_flags::ask_parameters | app_flags::lower_case;
            break;
        case 'M':
            // 0x07 is graphics (0x03) with desktop (0x04); the desktop bit makes read_entry_line
            // expect a position and a drive letter.
            e.kind = item_kinds::disk, e.flags = 0x07;
            break;
        case 'T':
            e.kind = item_kinds::trash, e.flags = 0x07;
            break;
        default:
            break;
    }
}

// An entry line from its type letter on; -> the position after its last
// field. Without a free entry the line is skipped.
const char* read_entry_line(const char* p, std::uint16_t extra_flags) {
    app_entry* e = app_entry_new(1);
    if (!e) return skip_line(p);
    kind_and_flags(*p++, *e);
    // Added after kind_and_flags, which assigns the flags outright.
    e->flags |= extra_flags;
    e->object = -1;
    e->drive = 0;
    e->x = e->y = 0;
    const bool desktop = e->flags & app_flags::desktop;
    if (desktop) {
        p = read_hex_byte(p, &e->x);
        p = read_hex_byte(p, &e->y);
    }
    p = read_hex_byte(p, &e->icon);
    p = read_hex_byte(p, &e->doc_icon);
    p = skip_one(p);
    if (desktop) {
        // At a line end the letter counts as blank and p stays put, so the fields after it cannot
        // run into the next line. 'c' is stored as 'C', a blank as 0.
        char letter = line_end(*p) ? ' ' : *p++;
        if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
        e->drive = letter == ' ' ? 0 : std::uint8_t(letter);
        p = skip_one(p);
    }
    p = read_text_field(p, &e->name);
    return read_text_field(p, &e->doc_types);
}

// Calls read_entry_line directly, with the built_in flag. A T line is passed over, so no second
// trash entry comes from here.
void read_built_in_lines() {
    for (std::int16_t i = first_built_in; i <= last_built_in; ++i) {
        const char* line = free_string(i);
        if (line[0] == '#' && line[1] != 'T' && entry_letter(line[1])) read_entry_line(line + 1, app_flags::built_in);
    }
}

// The settings byte is unpacked into config_data(); the sound byte is not kept but applied at
// once.
const char* read_settings_line(const char* p) {
    std::int16_t settings = 0, sound = 0;
    p = read_hex_byte(p, &settings);
    p = read_hex_byte(p, &sound);
    settings_from_byte(std::uint8_t(settings), config_data().settings);
    gs_escape(sound_setting, 1, sound == 0 ? 1 : 0);  // 1 turns sound off, 0 on
    return p;
}

const char* read_window_line(const char* p) {
    config_storage& c = config_data();
    // Window lines beyond the fourth are skipped, which keeps slots_read within the array.
    if (c.slots_read >= window_slot_count) return skip_line(p);
    window_slot& slot = c.slots[c.slots_read++];
    const screen_metrics& m = metrics();
    std::int16_t x = 0, y = 0, w = 0, h = 0;
    p = read_hex_byte(p, &slot.first_column);
    p = read_hex_byte(p, &slot.first_row);
    p = read_hex_byte(p, &x);
    p = read_hex_byte(p, &y);
    p = read_hex_byte(p, &w);
    p = read_hex_byte(p, &h);
    p = read_hex_byte(p, &slot.origin_object);
    // The text holds character cells, the slot pixels: x = 10 with cells 8 wide gives 80.
    slot.x = std::int16_t(x * m.cell_w);
    slot.y = std::int16_t(y * m.cell_h);
    slot.w = std::int16_t(w * m.cell_w);
    slot.h = std::int16_t(h * m.cell_h);
    p = skip_one(p);
    // The path runs to '@' (or the line end); one too long for a window leaves the slot empty.
    int n = 0;
    while (*p != '@' && !line_end(*p)) {
        // n goes on counting past the array while the storing stops. 67 characters end with the
        // NUL at path[67]; 68 leave no room for it, so path[0] is cleared instead.
        if (n < slot_path_size) slot.path[n] = *p;
        ++n;
        ++p;
    }
    slot.path[n < slot_path_size ? n : 0] = 0;
    return p;
}

void read_lines(const char* p) {
    while (*p) {
        // A '#' counts anywhere in a line, not only at its start.
        if (*p++ != '#') continue;
        const char letter = *p;
        if (entry_letter(letter)) {
            p = read_entry_line(p, 0);
            if (letter == 'T') read_built_in_lines();
        } else if (letter == 'E') {
            p = read_settings_line(p + 1);
        } else if (letter == 'W') {
            p = read_window_line(p + 1);
        }
        // Any other letter is scanned as an ordinary character.
    }
}

// The shell buffer when it holds a text, else the file. False when neither can be read.
bool load_text() {
    config_storage& c = config_data();
    char* text = c.config_buffer;
    ws_state_read(far_address_of(text), config_buffer_size);
    text[config_buffer_size] = 0;
    if (text[0] == '#') return true;

    const std::uint16_t handle = open_on_search_path(1, free_string(7), 0);
    if (!handle) return false;
    const std::uint16_t got = dos_read(handle, config_buffer_size, far_address_of(text));
    // Taken before dos_close, so the answer is the read's own and the file is closed either way.
    const bool failed = dos_error_flag();
    dos_close(handle);
    if (failed) return false;
    // At most 2048 bytes were read, so this lands at worst in the buffer's extra byte; a longer
    // file is cut off there.
    text[got] = 0;
    return true;
}

}  // namespace

std::int16_t config_read() {
    config_storage& c = config_data();
    c.start_drive = dos_get_drive();
    // Entry names point into the text pool, so it is emptied together with the entry pool.
    c.text_pool_used = 0;
    app_pool_init();
    c.settings = {};
    c.slots_read = 0;
    for (window_slot& slot : c.slots) slot = {};

    if (!load_text()) return 0;
    read_lines(c.config_buffer);
    if (!icon_load()) return 0;
    desktop_grid_setup();
    return 1;
}

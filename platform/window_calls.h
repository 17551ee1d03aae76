#pragma once
// The shell's binding to the window services (interrupt EFh, CX = 200,
// DX = 0, ES:BX = the call record). The call record holds far addresses of
// six lists in the data segment: control (opcode, integer-in count,
// integer-out count, address-in count), global (15 words, filled by
// register), integer-in (16), integer-out (7), address-in (2 far addresses)
// and address-out (1). Parameters go into integer-in in the order listed for
// each operation, addresses into address-in in that order; integer-out word 0
// is the result, further results follow in order. docs/window-calls.md holds
// the table the services decode.
#include <cstdint>

#include "platform/far_memory.h"
#include "platform/rect.h"

struct ws_call_record {
    far_address control, global, integer_in, integer_out, address_in, address_out;
};
static_assert(sizeof(ws_call_record) == 24);

struct ws_call_lists {
    ws_call_record record;
    std::uint16_t control[4];
    std::uint16_t global[15];
    std::int16_t integer_in[16];
    std::int16_t integer_out[7];
    far_address address_in[2];
    far_address address_out[1];
    std::int16_t application_id;  // from ws_register: sender of own messages
};

namespace ws_op {
constexpr std::uint16_t register_app = 10, send_message = 12, set_drive_map = 16, unregister_app = 19, wait_button = 21,
                        wait_multi = 25, double_click = 26, menu_bar = 30, menu_check = 31, menu_enable = 32,
                        menu_title_normal = 33, object_add = 40, object_draw = 42, object_find = 43, object_offset = 44,
                        object_order = 45, object_change = 47, dialog_run = 50, dialog_screen_area = 51, alert = 52,
                        error_alert = 53, dialog_center = 54, stretch_box = 70, expand_effect = 73,
                        contract_effect = 74, drag_slider = 76, screen_info = 77, pointer_shape = 78,
                        pointer_state = 79, window_create = 100, window_open = 101, window_close = 102,
                        window_delete = 103, window_get = 104, window_set = 105, window_find = 106, window_update = 107,
                        window_calc = 108, resource_load = 110, resource_item = 112, run_next = 121, state_read = 122,
                        state_write = 123, find_on_path = 124, environment_value = 125;
}

struct ws_opcode {
    std::uint16_t opcode, integers_in, integers_out, addresses_in;
};
// Every operation with its counts; the entry for an opcode, or nullptr.
extern const ws_opcode ws_opcode_table[];
extern const unsigned ws_opcode_count;
const ws_opcode* ws_opcode_of(std::uint16_t opcode);

ws_call_lists& ws_lists();
// Sets the control words from the table and traps; -> integer-out word 0.
// The caller has filled integer-in and address-in.
std::int16_t ws_call(std::uint16_t opcode);

// Application.
std::int16_t ws_register();  // -> application id, kept as ws_lists().application_id
std::int16_t ws_unregister();
std::int16_t ws_send_message(std::int16_t destination, std::int16_t length, far_address message);
std::int16_t ws_set_drive_map(std::uint16_t first_set, std::uint16_t second_set);  // bit 15 = A:

// Events. Shift keys: 0x01 right shift, 0x02 left shift, 0x04 control, 0x08 alternate.
struct ws_mouse {
    std::int16_t x = 0, y = 0, buttons = 0, shift = 0;
};
// Waits for `clicks` presses of the buttons in mask reaching state; -> clicks.
std::int16_t ws_wait_button(std::int16_t clicks, std::int16_t mask, std::int16_t state, ws_mouse& out);

namespace ws_event_bits {
constexpr std::int16_t key = 1, button = 2, rect1 = 4, rect2 = 8, message = 16, timer = 32;
}
struct ws_mouse_rect {
    std::int16_t flag = 0;  // 0 off, 1 wait for entering, 2 for leaving
    std::int16_t x = 0, y = 0, w = 0, h = 0;
};
struct ws_wait_request {
    std::int16_t events = 0, clicks = 0, button_mask = 0, button_state = 0;
    ws_mouse_rect first, second;
    std::uint32_t timer = 0;  // milliseconds, two words, low first
    far_address message = 0;  // 16-byte message buffer
};
struct ws_event {
    std::int16_t events = 0, x = 0, y = 0, buttons = 0, shift = 0, key = 0, clicks = 0;
};
std::int16_t ws_wait_multi(const ws_wait_request& request, ws_event& out);  // -> events
// mode 0 reads, 1 sets the speed (0 slow to 4 fast); -> the speed in force.
std::int16_t ws_double_click(std::int16_t speed, std::int16_t mode);

// Menu bar (the menu tree's far address).
std::int16_t ws_menu_bar(far_address tree, std::int16_t show);
std::int16_t ws_menu_check(far_address tree, std::int16_t item, std::int16_t on);
std::int16_t ws_menu_enable(far_address tree, std::int16_t item, std::int16_t on);
std::int16_t ws_menu_title_normal(far_address tree, std::int16_t title, std::int16_t normal);

// Object trees.
std::int16_t ws_object_add(far_address tree, std::int16_t parent, std::int16_t child);
std::int16_t ws_object_draw(far_address tree, std::int16_t start, std::int16_t depth, const rect& clip);
// -> the deepest object at (x, y) or -1.
std::int16_t ws_object_find(far_address tree, std::int16_t start, std::int16_t depth, std::int16_t x, std::int16_t y);
std::int16_t ws_object_offset(far_address tree, std::int16_t object, std::int16_t& x, std::int16_t& y);
// position 1 top, -1 bottom of its siblings.
std::int16_t ws_object_order(far_address tree, std::int16_t object, std::int16_t position);
std::int16_t ws_object_change(far_address tree, std::int16_t object, const rect& clip, std::uint16_t state,
                              std::int16_t redraw);

// Dialogs and alerts.
// -> the exit object, bit 15 set for a double click.
std::int16_t ws_dialog_run(far_address tree, std::int16_t first_edit_field);
std::int16_t ws_dialog_center(far_address tree, rect& out);
std::int16_t ws_drag_slider(far_address tree, std::int16_t parent, std::int16_t slider, std::int16_t vertical);
// mode 0 reserves, 3 releases the area.
std::int16_t ws_dialog_screen_area(std::int16_t mode, const rect& area);
std::int16_t ws_alert(std::int16_t default_button, far_address text);  // -> button 1 to 3
std::int16_t ws_error_alert(std::uint16_t dos_error_code);

// Effects and the pointer.
std::int16_t ws_stretch_box(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t& w_out,
                            std::int16_t& h_out);
std::int16_t ws_expand_effect(const rect& from, const rect& to);
std::int16_t ws_contract_effect(const rect& from, const rect& to);
struct ws_screen {
    std::int16_t handle = 0, char_w = 0, char_h = 0, box_w = 0, box_h = 0;
};
std::int16_t ws_screen_info(ws_screen& out);  // -> the workstation handle
namespace ws_pointer {
constexpr std::int16_t arrow = 0, busy = 2, hide = 256, show = 257;
}
std::int16_t ws_pointer_shape(std::int16_t shape);
std::int16_t ws_pointer_state(ws_mouse& out);

// Windows. Handle 0 is the desktop.
std::int16_t ws_window_create(std::uint16_t parts, const rect& largest);  // -> handle or -1
std::int16_t ws_window_open(std::int16_t handle, const rect& outline);
std::int16_t ws_window_close(std::int16_t handle);
std::int16_t ws_window_delete(std::int16_t handle);
std::int16_t ws_window_get(std::int16_t handle, std::int16_t attribute, std::int16_t out[4]);
std::int16_t ws_window_set(std::int16_t handle, std::int16_t attribute, std::int16_t w0, std::int16_t w1,
                           std::int16_t w2, std::int16_t w3);
// The same calls for attributes whose four words are a rectangle or a far
// address followed by two words.
std::int16_t ws_window_get_rect(std::int16_t handle, std::int16_t attribute, rect& out);
std::int16_t ws_window_set_rect(std::int16_t handle, std::int16_t attribute, const rect& r);
std::int16_t ws_window_set_address(std::int16_t handle, std::int16_t attribute, far_address address,
                                   std::int16_t w2 = 0, std::int16_t w3 = 0);
std::int16_t ws_window_find(std::int16_t x, std::int16_t y);  // -> handle, 0 desktop
// mode 1 begin, 0 end an update; 3 take, 2 return the mouse.
std::int16_t ws_window_update(std::int16_t mode);
std::int16_t ws_window_calc(std::int16_t kind, std::uint16_t parts, const rect& in, rect& out);

// Resources. Item types 0 tree, 4 raster image, 5 free string.
std::int16_t ws_resource_load(far_address name);
far_address ws_resource_item(std::int16_t type, std::int16_t index);  // 0 when there is none

// Shell calls.
std::int16_t ws_run_next(std::int16_t run, std::int16_t graphics, std::int16_t launch_mode, far_address program,
                         far_address tail);
std::int16_t ws_state_read(far_address buffer, std::int16_t length);
std::int16_t ws_state_write(far_address buffer, std::int16_t length);
// Rewrites the name in place as a full path; 1 found, 0 not.
std::int16_t ws_find_on_path(far_address name);
// Stores the far address of the value of "NAME=" at pointer_out, 0 when the
// variable is not set; 1 found, 0 not.
std::int16_t ws_environment_value(far_address pointer_out, far_address name);

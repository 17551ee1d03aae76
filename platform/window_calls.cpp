/*
 * Carries calls from C++ to the window services through one set of parameter lists in the platform
 * storage. A wrapper fills the input lists, ws_call adds the control words and raises the
 * interrupt, and the wrapper copies further results out of the integer-out list. Since all calls
 * share these lists, inputs must be complete before the trap and results taken before the next
 * call. Input words are not cleared between calls, so each wrapper writes every word its opcode's
 * table entry counts.
 */
#include "platform/window_calls.h"

#include "host/machine/machine.h"
#include "platform/platform_storage.h"

// Opcode, integer-in, integer-out and address-in counts of every operation.
const ws_opcode ws_opcode_table[] = {
    {ws_op::register_app, 0, 1, 0},       {ws_op::send_message, 2, 1, 1},
    {ws_op::set_drive_map, 2, 1, 0},      {ws_op::unregister_app, 0, 1, 0},
    {ws_op::wait_button, 3, 5, 0},        {ws_op::wait_multi, 16, 7, 1},
    {ws_op::double_click, 2, 1, 0},       {ws_op::menu_bar, 1, 1, 1},
    {ws_op::menu_check, 2, 1, 1},         {ws_op::menu_enable, 2, 1, 1},
    {ws_op::menu_title_normal, 2, 1, 1},  {ws_op::object_add, 2, 1, 1},
    {ws_op::object_draw, 6, 1, 1},        {ws_op::object_find, 4, 1, 1},
    {ws_op::object_offset, 1, 3, 1},      {ws_op::object_order, 2, 1, 1},
    {ws_op::object_change, 8, 1, 1},      {ws_op::dialog_run, 1, 1, 1},
    {ws_op::dialog_screen_area, 9, 1, 0}, {ws_op::alert, 1, 1, 1},
    {ws_op::error_alert, 1, 1, 0},        {ws_op::dialog_center, 0, 5, 1},
    {ws_op::stretch_box, 4, 3, 0},        {ws_op::expand_effect, 8, 1, 0},
    {ws_op::contract_effect, 8, 1, 0},    {ws_op::drag_slider, 3, 1, 1},
    {ws_op::screen_info, 0, 5, 0},        {ws_op::pointer_shape, 1, 1, 0},
    {ws_op::pointer_state, 0, 5, 0},      {ws_op::window_create, 5, 1, 0},
    {ws_op::window_open, 5, 1, 0},        {ws_op::window_close, 1, 1, 0},
    {ws_op::window_delete, 1, 1, 0},      {ws_op::window_get, 2, 5, 0},
    {ws_op::window_set, 6, 1, 0},         {ws_op::window_find, 2, 1, 0},
    {ws_op::window_update, 1, 1, 0},      {ws_op::window_calc, 6, 5, 0},
    {ws_op::resource_load, 0, 1, 1},      {ws_op::resource_item, 2, 1, 0},
    {ws_op::run_next, 3, 1, 2},           {ws_op::state_read, 1, 1, 1},
    {ws_op::state_write, 1, 1, 1},        {ws_op::find_on_path, 0, 1, 1},
    {ws_op::environment_value, 0, 1, 2},
};
// The header declares the table without a bound, so other sources cannot take its size and need
// this count.
const unsigned ws_opcode_count = sizeof ws_opcode_table / sizeof ws_opcode_table[0];

// Linear search; the returned pointer refers to the static table and stays valid for the whole
// run.
const ws_opcode* ws_opcode_of(std::uint16_t opcode) {
    for (const ws_opcode& entry : ws_opcode_table)
        if (entry.opcode == opcode) return &entry;
    // An unknown opcode is not refused here: ws_call still traps, with all three counts set to 0.
    return nullptr;
}

// The lists live in the platform's static record, so the reference reaches the same storage on
// every call.
ws_call_lists& ws_lists() { return platform_data().ws; }

// The control words and the record are rebuilt on each call, so a wrapper has only the input lists
// to fill. For window_get the control words become 104, 2, 5, 0.
std::int16_t ws_call(std::uint16_t opcode) {
    ws_call_lists& l = ws_lists();
    const ws_opcode* entry = ws_opcode_of(opcode);
    l.control[0] = opcode;
    l.control[1] = entry ? entry->integers_in : 0;
    l.control[2] = entry ? entry->integers_out : 0;
    l.control[3] = entry ? entry->addresses_in : 0;
    // The data segment may have moved since the last start: point the record
    // at the lists every time.
    l.record = {far_address_of(l.control),     far_address_of(l.global),     far_address_of(l.integer_in),
                far_address_of(l.integer_out), far_address_of(l.address_in), far_address_of(l.address_out)};
    // Only the result word is cleared. If the service leaves it alone the caller reads 0 instead
    // of the previous call's result, while words 1 to 6 keep whatever they held.
    l.integer_out[0] = 0;
    far_address record = far_address_of(&l.record);
    host::registers r;
    r.cx = 200;
    r.dx = 0;
    // The services receive a single pointer, the record's, split into segment and offset; they
    // reach every list through it.
    r.es = host::far_segment(record);
    r.bx = host::far_offset(record);
    host::int86(0xEF, r);
    return l.integer_out[0];
}

namespace {
// These accessors give the start of each shared list, so in() + 2 is the third integer parameter.
std::int16_t* in() { return ws_lists().integer_in; }
std::int16_t* out() { return ws_lists().integer_out; }
far_address* addresses() { return ws_lists().address_in; }

// Fills four consecutive words from `at`; the caller picks the offset and must leave room for all
// four in the list.
void put_rect(std::int16_t* at, const rect& r) {
    at[0] = r.x;
    at[1] = r.y;
    at[2] = r.w;
    at[3] = r.h;
}
// Reads the word order that put_rect writes, here mostly from integer-out word 1 on, because word
// 0 holds the result.
void get_rect(const std::int16_t* at, rect& r) { r = {at[0], at[1], at[2], at[3]}; }
void get_mouse(const std::int16_t* at, ws_mouse& m) { m = {at[0], at[1], at[2], at[3]}; }

// Shared tail of the calls that take one object tree. It traps at once, so integer-in must already
// be filled; further results stay in integer-out for the caller to collect.
std::int16_t call_tree(std::uint16_t opcode, far_address tree) {
    addresses()[0] = tree;
    return ws_call(opcode);
}
}  // namespace

// The id is stored exactly as the service returned it, so this call has to come before any use of
// application_id.
std::int16_t ws_register() {
    std::int16_t id = ws_call(ws_op::register_app);
    ws_lists().application_id = id;
    return id;
}

// The stored application_id is left as it was.
std::int16_t ws_unregister() { return ws_call(ws_op::unregister_app); }

std::int16_t ws_send_message(std::int16_t destination, std::int16_t length, far_address message) {
    in()[0] = destination;
    in()[1] = length;
    addresses()[0] = message;
    return ws_call(ws_op::send_message);
}

// The casts keep the bit pattern: a set holding only A:, 0x8000, travels as -32768.
std::int16_t ws_set_drive_map(std::uint16_t first_set, std::uint16_t second_set) {
    in()[0] = std::int16_t(first_set);
    in()[1] = std::int16_t(second_set);
    return ws_call(ws_op::set_drive_map);
}

// Integer-out word 0 is the return value, and words 1 to 4 become the mouse record.
std::int16_t ws_wait_button(std::int16_t clicks, std::int16_t mask, std::int16_t state, ws_mouse& result) {
    in()[0] = clicks;
    in()[1] = mask;
    in()[2] = state;
    std::int16_t r = ws_call(ws_op::wait_button);
    get_mouse(out() + 1, result);
    return r;
}

// Flattens the request into all 16 integer-in words: 0 to 3 events and button condition, 4 to 8
// the first rectangle, 9 to 13 the second, 14 and 15 the timer. Parts whose event bit is off are
// sent as well, so no word remains from an earlier call.
std::int16_t ws_wait_multi(const ws_wait_request& q, ws_event& result) {
    std::int16_t* i = in();
    i[0] = q.events;
    i[1] = q.clicks;
    i[2] = q.button_mask;
    i[3] = q.button_state;
    const ws_mouse_rect* rects[2] = {&q.first, &q.second};
    for (int k = 0; k < 2; ++k) {
        // Five words per rectangle, the flag ahead of the position: k = 0 starts at word 4, k = 1
        // at word 9.
        std::int16_t* at = i + 4 + 5 * k;
        at[0] = rects[k]->flag;
        at[1] = rects[k]->x;
        at[2] = rects[k]->y;
        at[3] = rects[k]->w;
        at[4] = rects[k]->h;
    }
    // The 32-bit time is split low word first: 100000 ms is 0x186A0, sent as 0x86A0 and then 1.
    i[14] = std::int16_t(q.timer & 0xFFFF);
    i[15] = std::int16_t(q.timer >> 16);
    addresses()[0] = q.message;
    ws_call(ws_op::wait_multi);
    const std::int16_t* o = out();
    // Word 0, the events that occurred, goes into the record as well as being returned, so the
    // copy starts at word 0 and takes all seven.
    result = {o[0], o[1], o[2], o[3], o[4], o[5], o[6]};
    return o[0];
}

std::int16_t ws_double_click(std::int16_t speed, std::int16_t mode) {
    in()[0] = speed;
    in()[1] = mode;
    return ws_call(ws_op::double_click);
}

// The integer goes in before call_tree, which traps as soon as it has stored the tree address.
std::int16_t ws_menu_bar(far_address tree, std::int16_t show) {
    in()[0] = show;
    return call_tree(ws_op::menu_bar, tree);
}

std::int16_t ws_menu_check(far_address tree, std::int16_t item, std::int16_t on) {
    in()[0] = item;
    in()[1] = on;
    return call_tree(ws_op::menu_check, tree);
}

std::int16_t ws_menu_enable(far_address tree, std::int16_t item, std::int16_t on) {
    in()[0] = item;
    in()[1] = on;
    return call_tree(ws_op::menu_enable, tree);
}

std::int16_t ws_menu_title_normal(far_address tree, std::int16_t title, std::int16_t normal) {
    in()[0] = title;
    in()[1] = normal;
    return call_tree(ws_op::menu_title_normal, tree);
}

std::int16_t ws_object_add(far_address tree, std::int16_t parent, std::int16_t child) {
    in()[0] = parent;
    in()[1] = child;
    return call_tree(ws_op::object_add, tree);
}

// The clip rectangle follows start and depth, in words 2 to 5, making the six integers the table
// lists.
std::int16_t ws_object_draw(far_address tree, std::int16_t start, std::int16_t depth, const rect& clip) {
    in()[0] = start;
    in()[1] = depth;
    put_rect(in() + 2, clip);
    return call_tree(ws_op::object_draw, tree);
}

std::int16_t ws_object_find(far_address tree, std::int16_t start, std::int16_t depth, std::int16_t x, std::int16_t y) {
    in()[0] = start;
    in()[1] = depth;
    in()[2] = x;
    in()[3] = y;
    return call_tree(ws_op::object_find, tree);
}

// x and y are assigned whatever the result is. They must be read before any other service call,
// which would reuse the same output words.
std::int16_t ws_object_offset(far_address tree, std::int16_t object, std::int16_t& x, std::int16_t& y) {
    in()[0] = object;
    std::int16_t r = call_tree(ws_op::object_offset, tree);
    x = out()[1];
    y = out()[2];
    return r;
}

std::int16_t ws_object_order(far_address tree, std::int16_t object, std::int16_t position) {
    in()[0] = object;
    in()[1] = position;
    return call_tree(ws_op::object_order, tree);
}

// Word 1 is a constant 0 between the object and the clip rectangle, so the clip starts at word 2,
// the state is word 6 and the redraw flag word 7.
std::int16_t ws_object_change(far_address tree, std::int16_t object, const rect& clip, std::uint16_t state,
                              std::int16_t redraw) {
    in()[0] = object;
    in()[1] = 0;
    put_rect(in() + 2, clip);
    in()[6] = std::int16_t(state);
    in()[7] = redraw;
    return call_tree(ws_op::object_change, tree);
}

std::int16_t ws_dialog_run(far_address tree, std::int16_t first_edit_field) {
    in()[0] = first_edit_field;
    return call_tree(ws_op::dialog_run, tree);
}

// Needs no integer input; the centred rectangle comes back in words 1 to 4, after the result word.
std::int16_t ws_dialog_center(far_address tree, rect& result) {
    std::int16_t r = call_tree(ws_op::dialog_center, tree);
    get_rect(out() + 1, result);
    return r;
}

std::int16_t ws_drag_slider(far_address tree, std::int16_t parent, std::int16_t slider, std::int16_t vertical) {
    in()[0] = parent;
    in()[1] = slider;
    in()[2] = vertical;
    return call_tree(ws_op::drag_slider, tree);
}

// The operation takes two rectangles after the mode. The first is sent as zeros, written out
// explicitly because the list still holds an earlier call's words; the area goes into words 5 to
// 8.
std::int16_t ws_dialog_screen_area(std::int16_t mode, const rect& area) {
    std::int16_t* i = in();
    i[0] = mode;
    i[1] = i[2] = i[3] = i[4] = 0;
    put_rect(i + 5, area);
    return ws_call(ws_op::dialog_screen_area);
}

std::int16_t ws_alert(std::int16_t default_button, far_address text) {
    in()[0] = default_button;
    addresses()[0] = text;
    return ws_call(ws_op::alert);
}

std::int16_t ws_error_alert(std::uint16_t dos_error_code) {
    in()[0] = std::int16_t(dos_error_code);
    return ws_call(ws_op::error_alert);
}

// The starting size is passed by value and copied into the list before the trap, so a caller may
// name the same variables for w and h and for w_out and h_out.
std::int16_t ws_stretch_box(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t& w_out,
                            std::int16_t& h_out) {
    put_rect(in(), rect{x, y, w, h});
    std::int16_t r = ws_call(ws_op::stretch_box);
    w_out = out()[1];
    h_out = out()[2];
    return r;
}

// Both rectangles fill eight words, `from` in 0 to 3 and `to` in 4 to 7; ws_contract_effect uses
// the same order.
std::int16_t ws_expand_effect(const rect& from, const rect& to) {
    put_rect(in(), from);
    put_rect(in() + 4, to);
    return ws_call(ws_op::expand_effect);
}

std::int16_t ws_contract_effect(const rect& from, const rect& to) {
    put_rect(in(), from);
    put_rect(in() + 4, to);
    return ws_call(ws_op::contract_effect);
}

// The handle is word 0, so it is both the return value and the record's first member, and the copy
// starts there rather than at word 1.
std::int16_t ws_screen_info(ws_screen& result) {
    std::int16_t r = ws_call(ws_op::screen_info);
    const std::int16_t* o = out();
    result = {o[0], o[1], o[2], o[3], o[4]};
    return r;
}

std::int16_t ws_pointer_shape(std::int16_t shape) {
    in()[0] = shape;
    return ws_call(ws_op::pointer_shape);
}

// Unlike ws_screen_info, word 0 is not part of the record; the mouse values start at word 1.
std::int16_t ws_pointer_state(ws_mouse& result) {
    std::int16_t r = ws_call(ws_op::pointer_state);
    get_mouse(out() + 1, result);
    return r;
}

std::int16_t ws_window_create(std::uint16_t parts, const rect& largest) {
    in()[0] = std::int16_t(parts);
    put_rect(in() + 1, largest);
    return ws_call(ws_op::window_create);
}

std::int16_t ws_window_open(std::int16_t handle, const rect& outline) {
    in()[0] = handle;
    put_rect(in() + 1, outline);
    return ws_call(ws_op::window_open);
}

std::int16_t ws_window_close(std::int16_t handle) {
    in()[0] = handle;
    return ws_call(ws_op::window_close);
}

std::int16_t ws_window_delete(std::int16_t handle) {
    in()[0] = handle;
    return ws_call(ws_op::window_delete);
}

// The array parameter is only a pointer, so the caller must supply room for four words. All four
// are copied, even for an attribute that uses fewer.
std::int16_t ws_window_get(std::int16_t handle, std::int16_t attribute, std::int16_t result[4]) {
    in()[0] = handle;
    in()[1] = attribute;
    std::int16_t r = ws_call(ws_op::window_get);
    for (int k = 0; k < 4; ++k) result[k] = out()[1 + k];
    return r;
}

// All six words are sent for every attribute, so callers pass a value for the ones an attribute
// does not use.
std::int16_t ws_window_set(std::int16_t handle, std::int16_t attribute, std::int16_t w0, std::int16_t w1,
                           std::int16_t w2, std::int16_t w3) {
    std::int16_t* i = in();
    i[0] = handle;
    i[1] = attribute;
    i[2] = w0;
    i[3] = w1;
    i[4] = w2;
    i[5] = w3;
    return ws_call(ws_op::window_set);
}

// The local array receives the words from ws_window_get, and get_rect then reads them as x, y, w,
// h.
std::int16_t ws_window_get_rect(std::int16_t handle, std::int16_t attribute, rect& result) {
    std::int16_t words[4];
    std::int16_t r = ws_window_get(handle, attribute, words);
    get_rect(words, result);
    return r;
}

std::int16_t ws_window_set_rect(std::int16_t handle, std::int16_t attribute, const rect& r) {
    return ws_window_set(handle, attribute, r.x, r.y, r.w, r.h);
}

// The address takes the place of w0 and w1, low word first: 0x12345678 is sent as 0x5678, then
// 0x1234.
std::int16_t ws_window_set_address(std::int16_t handle, std::int16_t attribute, far_address address, std::int16_t w2,
                                   std::int16_t w3) {
    return ws_window_set(handle, attribute, std::int16_t(address & 0xFFFF), std::int16_t(address >> 16), w2, w3);
}

std::int16_t ws_window_find(std::int16_t x, std::int16_t y) {
    in()[0] = x;
    in()[1] = y;
    return ws_call(ws_op::window_find);
}

std::int16_t ws_window_update(std::int16_t mode) {
    in()[0] = mode;
    return ws_call(ws_op::window_update);
}

// `from` is copied into the list before the trap and `result` is written after it, so both may be
// the same rectangle.
std::int16_t ws_window_calc(std::int16_t kind, std::uint16_t parts, const rect& from, rect& result) {
    in()[0] = kind;
    in()[1] = std::int16_t(parts);
    put_rect(in() + 2, from);
    std::int16_t r = ws_call(ws_op::window_calc);
    get_rect(out() + 1, result);
    return r;
}

std::int16_t ws_resource_load(far_address name) {
    addresses()[0] = name;
    return ws_call(ws_op::resource_load);
}

// The one wrapper here that takes its answer from address-out. A zero result word gives 0 without
// looking at the address.
far_address ws_resource_item(std::int16_t type, std::int16_t index) {
    in()[0] = type;
    in()[1] = index;
    // ws_call clears integer-out word 0 but not this list; without this line, a call that stored
    // no address could return the one from an earlier lookup.
    ws_lists().address_out[0] = 0;
    if (!ws_call(ws_op::resource_item)) return 0;
    return ws_lists().address_out[0];
}

// Program and tail take both address slots, in that order.
std::int16_t ws_run_next(std::int16_t run, std::int16_t graphics, std::int16_t launch_mode, far_address program,
                         far_address tail) {
    in()[0] = run;
    in()[1] = graphics;
    in()[2] = launch_mode;
    addresses()[0] = program;
    addresses()[1] = tail;
    return ws_call(ws_op::run_next);
}

// The arguments are split between two lists: the length is integer 0 and the buffer is address 0.
// ws_state_write does the same.
std::int16_t ws_state_read(far_address buffer, std::int16_t length) {
    in()[0] = length;
    addresses()[0] = buffer;
    return ws_call(ws_op::state_read);
}

std::int16_t ws_state_write(far_address buffer, std::int16_t length) {
    in()[0] = length;
    addresses()[0] = buffer;
    return ws_call(ws_op::state_write);
}

// The full path replaces the name in the caller's own buffer, which therefore needs room for the
// longer text.
std::int16_t ws_find_on_path(far_address name) {
    addresses()[0] = name;
    return ws_call(ws_op::find_on_path);
}

// The answer does not pass through address-out: the service writes it to the caller's memory at
// pointer_out, so that must be the far address of a variable able to hold a far address.
std::int16_t ws_environment_value(far_address pointer_out, far_address name) {
    addresses()[0] = pointer_out;
    addresses()[1] = name;
    return ws_call(ws_op::environment_value);
}

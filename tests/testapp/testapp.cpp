/*
 * Runs a small event-driven program against the window services: testapp_entry sets everything up
 * through start, waits for keys, buttons and messages until the quit item is chosen, and ends
 * through stop and end_program. Menu messages go to menu_chosen and the rest to window_message,
 * which redraws, moves and closes windows. What must outlast one event sits in the single `app`
 * state. Texts and buffers that the services read by far address come from the block
 * app_memory_start takes, so start has to succeed before anything else here is used.
 */
#include "tests/testapp/testapp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "host/machine/machine.h"
#include "host/window_services/object_layout.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"
#include "shell/data_segment.h"
#include "tests/testapp/testapp_memory.h"
#include "tests/testapp/testapp_trees.h"

namespace {

namespace obj = host::objects;

constexpr std::uint32_t memory_bytes = 48 * 1024;
constexpr int max_windows = 6;
// Sixteen set bits; open_window turns the value back into 0xFFFF when it creates a window.
constexpr std::int16_t all_parts = std::int16_t(0xFFFF);

// A slot of app.windows. Handle 0 marks it free, which is what open_window looks for and what the
// close message sets again. The slider positions run from 0 to 1000.
struct app_window {
    std::int16_t handle = 0;
    far_address title = 0, info = 0;
    int pattern = 1;  // fill style of its work area
    int h_position = 0, v_position = 0;
};

// Everything the program keeps, set afresh at every start.
struct app_state {
    app_trees trees;
    std::array<app_window, max_windows> windows{};
    int opened = 0;  // windows made so far, for their names and places
    bool checked = false;
    // Sixteen bytes of far memory, eight words, where ws_wait_multi leaves a message for the main
    // loop to copy.
    far_address message = 0;
    // The far address draw_callback is registered under; build_trees puts it into the desktop's
    // drawn object.
    far_address draw_entry = 0;
    rect desk{};
};
app_state app;

// DOS function 4Ch with return code 0. Both ways out of testapp_entry finish here.
void end_program() {
    host::registers r;
    r.ax = 0x4C00;
    host::int86(0x21, r);
}

// Null for a handle that is not in the table. The test for 0 keeps a message with handle 0 from
// matching a free slot.
app_window* window_of(std::int16_t handle) {
    for (app_window& w : app.windows)
        if (w.handle != 0 && w.handle == handle) return &w;
    return nullptr;
}

// Copies a NUL-ended text out of far memory, stopping after `limit` bytes if no NUL turns up.
std::string text_at(far_address at, std::size_t limit = 64) {
    std::string s;
    for (std::size_t i = 0; i < limit; ++i) {
        std::uint8_t c = far_read_byte(at + std::uint32_t(i));
        if (!c) break;
        s += char(c);
    }
    return s;
}

void draw_text(int x, int y, const std::string& s) {
    gs_set_mode_color(1, 1, 1);
    std::int16_t* chars = gs_text_array();
    std::size_t n = std::min<std::size_t>(s.size(), 100);
    // The call takes one word per character. Going through the unsigned byte makes 0xE9 the word
    // 0x00E9 and not 0xFFE9.
    for (std::size_t i = 0; i < n; ++i) chars[i] = std::int16_t(std::uint8_t(s[i]));
    gs_draw_text(3, std::int16_t(x), std::int16_t(y), std::int16_t(n));
}

// ------------------------------------------------------------ drawing

// The work area inside `area`, through the window's visible rectangles.
void draw_work(const app_window& w, const rect& area) {
    rect work;
    ws_window_get_rect(w.handle, 4, work);
    rect r;
    ws_window_get_rect(w.handle, 11, r);
    // Code 11 gives the first visible rectangle and 12 the next; one without width or height ends
    // the walk. The intersection is made in a copy, so `r` stays as the services gave it.
    while (r.w > 0 && r.h > 0) {
        rect part = r;
        if (rect_intersect(area, part)) {
            gs_clip_rect(part);
            gs_fill_box(1, 0, 0, part.x, part.y, part.w, part.h);                        // hollow: white
            gs_fill_box(2, 2, std::int16_t(w.pattern), part.x, part.y, part.w, part.h);  // its own dots
            std::string label =
                text_at(w.title) + " h=" + std::to_string(w.h_position) + " v=" + std::to_string(w.v_position);
            // Placed from the whole work area, not from `part`, so the pieces drawn through
            // several rectangles join into one label.
            draw_text(work.x + 8, work.y + 4, label);
        }
        ws_window_get_rect(w.handle, 12, r);
    }
    gs_clip_rect(rect{0, 0, 0, 0});
}

// The desktop's type 24 object: ES:BX is the services' 30-byte block.
void draw_callback(host::registers& regs) {
    far_address block = host::make_far(regs.es, regs.bx);
    std::int16_t words[13];
    // Thirteen words from offset 4 reach the end of the block. The last two are the halves of
    // `parameter`, which is read below as one long at 4 + 2 * 11 = 26.
    for (int i = 0; i < 13; ++i) words[i] = std::int16_t(far_read_word(block + 4 + 2 * std::uint32_t(i)));
    std::int16_t object = words[0], previous = words[1], current = words[2];
    rect r{words[3], words[4], words[5], words[6]}, clip{words[7], words[8], words[9], words[10]};
    far_address parameter = far_read_long(block + 26);
    app_log("callback %d %d %d %d %d %d %d", object, previous, current, r.x, r.y, r.w, r.h);
    rect saved;
    // The callback runs inside the services' drawing, so the clip rectangle found here is put back
    // before it returns.
    gs_get_clip_rect(saved);
    gs_clip_rect(clip);
    if (((previous ^ current) & obj::state_selected) && previous != current) {
        gs_fill_box(3, 1, 1, r.x, r.y, r.w, r.h);  // only the selection changed
    } else {
        gs_fill_box(1, 0, 0, r.x, r.y, r.w, r.h);
        draw_text(r.x + 4, r.y + 2, text_at(parameter));
    }
    gs_clip_rect(saved);
    // The object's state goes back to the caller in AX.
    regs.ax = std::uint16_t(current);
}

// ------------------------------------------------------------ windows

void open_window() {
    app_window* w = nullptr;
    for (app_window& each : app.windows)
        if (each.handle == 0) {
            w = &each;
            break;
        }
    if (!w) return;
    // Name, place and pattern follow the number of windows opened so far, not the slot, so a
    // window opened after a close takes the next ones. With k = 5 and a desk 640 wide, place and
    // round are both 1, x is d.x + 40 + 100 + 20 and the width is 300.
    int k = app.opened;
    const rect& d = app.desk;
    // Four places down the screen, then round again a little to the right
    // and lower, so every window's title bar stays on the screen.
    int place = k % 4, round = k / 4 % 4;
    rect outline{std::int16_t(d.x + d.w / 16 + place * d.w * 5 / 32 + round * d.w / 32),
                 std::int16_t(d.y + d.h / 12 + place * d.h / 5 + round * d.h / 24), std::int16_t(d.w * 15 / 32),
                 std::int16_t(d.h / 2)};
    std::int16_t h = ws_window_create(std::uint16_t(all_parts), d);
    // A refusal leaves the slot free and the count unchanged.
    if (h <= 0) return;
    static const char* names[] = {" One ", " Two ", " Three ", " Four ", " Five ", " Six "};
    *w = {};
    w->handle = h;
    w->pattern = 1 + k % 3;
    w->title = app_string(names[k % max_windows]);
    w->info = app_buffer(64, ("info line of" + std::string(names[k % max_windows])).c_str());
    ++app.opened;
    // The window gets its texts before it opens, so they are in place when it is first drawn.
    ws_window_set_address(h, 2, w->title);
    ws_window_set_address(h, 3, w->info);
    ws_window_set(h, 15, 400, 0, 0, 0);
    ws_window_set(h, 16, 300, 0, 0, 0);
    ws_window_open(h, outline);
    app_log("opened %d %d %d %d %d", h, outline.x, outline.y, outline.w, outline.h);
}

// Stores the position, passes it to the services and redraws the whole work area, because the
// label shows both positions. A value out of range is clamped: 900 with a step of 250 ends at
// 1000.
void set_slider(app_window& w, bool vertical, int position) {
    int& value = vertical ? w.v_position : w.h_position;
    value = std::clamp(position, 0, 1000);
    ws_window_set(w.handle, vertical ? 9 : 8, std::int16_t(value), 0, 0, 0);
    rect work;
    ws_window_get_rect(w.handle, 4, work);
    draw_work(w, work);
}

// Word 0 of the message is its code and word 3 the window. Words 4 to 7 are a rectangle for codes
// 20, 27 and 28, while 24 to 26 use word 4 alone, as an action or position. `w` is null for a
// window not in the table, hence the tests before it is used.
void window_message(const std::int16_t* m) {
    std::int16_t code = m[0], h = m[3];
    app_window* w = window_of(h);
    rect r{m[4], m[5], m[6], m[7]};
    switch (code) {
        case 20:
            app_log("redraw %d %d %d %d %d", h, r.x, r.y, r.w, r.h);
            if (w) draw_work(*w, r);
            break;
        case 21:
            app_log("topped %d", h);
            ws_window_set(h, 10, 0, 0, 0, 0);
            break;
        case 22:
            app_log("closed %d", h);
            ws_window_close(h);
            ws_window_delete(h);
            // The slot can now be reused by open_window, and window_of no longer finds the handle.
            if (w) w->handle = 0;
            break;
        case 23: {
            app_log("full %d", h);
            rect now, full, previous;
            ws_window_get_rect(h, 5, now);
            ws_window_get_rect(h, 7, full);
            ws_window_get_rect(h, 6, previous);
            // Works as a toggle: a window already at its full size returns to its previous
            // rectangle, any other goes to full.
            ws_window_set_rect(h, 5, rect_equal(now, full) ? previous : full);
            break;
        }
        case 24: {
            app_log("arrowed %d %d", h, m[4]);
            static const int steps[] = {-250, 250, -100, 100};
            // Actions 0 to 3 move the vertical slider and 4 to 7 the horizontal one, with the same
            // four steps. Action 5 is horizontal with steps[1], so the position grows by 250.
            if (w && m[4] >= 0 && m[4] <= 7) {
                bool vertical = m[4] < 4;
                set_slider(*w, vertical, (vertical ? w->v_position : w->h_position) + steps[m[4] % 4]);
            }
            break;
        }
        case 25:
        case 26:
            app_log("slid %d %d %s", h, m[4], code == 26 ? "vertical" : "horizontal");
            if (w) set_slider(*w, code == 26, m[4]);
            break;
        case 27:
        case 28:
            app_log("%s %d %d %d %d %d", code == 27 ? "sized" : "moved", h, r.x, r.y, r.w, r.h);
            // The window takes the rectangle of the message when the program sets it here.
            ws_window_set_rect(h, 5, r);
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------ dialogs

std::uint16_t state_of(far_address tree, int n) {
    return far_read_word(obj::object_address(tree, n) + obj::field::state);
}
void set_state(far_address tree, int n, std::uint16_t state) {
    far_write_word(obj::object_address(tree, n) + obj::field::state, state);
}

// Shows a tree as a modal dialog; the exit value of its run.
std::int16_t run_dialog(far_address tree, int first_field, bool log_touch) {
    rect area;
    ws_dialog_center(tree, area);
    ws_dialog_screen_area(0, area);
    ws_object_draw(tree, 0, 8, area);
    std::int16_t exit;
    for (;;) {
        exit = ws_dialog_run(tree, std::int16_t(first_field));
        int n = exit & 0x7FFF;
        if (!(far_read_word(obj::object_address(tree, n) + obj::field::flags) & obj::flag_touch_exit)) break;
        if (log_touch)
            app_log("touch");
        else
            break;
    }
    int n = exit & 0x7FFF;
    // Clears the selection of the object that ended the dialog, so the tree does not show it
    // selected at the next run.
    set_state(tree, n, std::uint16_t(state_of(tree, n) & ~obj::state_selected));
    ws_dialog_screen_area(3, area);
    return exit;
}

void test_dialog() {
    using namespace dialog_objects;
    far_address tree = app.trees.dialog;
    std::int16_t exit = run_dialog(tree, name, true);
    int radio = 0;
    // The trees outlive the dialog, so states and texts are read after it has closed. `radio`
    // stays 0 if no colour is selected. An exit of 0x8009 is logged as object 9 with a 1 after it.
    for (int n : {red, green, blue})
        if (state_of(tree, n) & obj::state_selected) radio = n;
    app_log("dialog %d %d name=%s number=%s radio=%d", exit & 0x7FFF, (exit & 0x8000) ? 1 : 0,
            text_at(app.trees.name_text).c_str(), text_at(app.trees.number_text).c_str(), radio);
}

// ------------------------------------------------------------ menus, keys, buttons

bool menu_chosen(int title, int item) {
    using namespace menu_objects;
    app_log("menu %d %d", title, item);
    bool ending = false;
    switch (item) {
        case about: {
            far_address tree = ws_resource_item(0, 4);
            if (tree) app_log("about %d", run_dialog(tree, 0, false) & 0x7FFF);
            break;
        }
        case dialog:
            test_dialog();
            break;
        case alert:
            app_log("alert %d",
                    ws_alert(2, app_string("[2][Keep the changes?|They are not saved yet.][Yes|No|Cancel]")));
            break;
        case error_alert:
            app_log("error %d", ws_error_alert(5));
            break;
        case checked:
            // The program keeps the state itself and tells the menu which mark to show.
            app.checked = !app.checked;
            ws_menu_check(app.trees.menu, checked, app.checked ? 1 : 0);
            break;
        case quit:
            ending = true;
            break;
        case new_window:
            open_window();
            break;
        case busy:
            ws_pointer_shape(ws_pointer::busy);
            break;
        case arrow:
            ws_pointer_shape(ws_pointer::arrow);
            break;
        case hide:
            ws_pointer_shape(ws_pointer::hide);
            break;
        case show:
            ws_pointer_shape(ws_pointer::show);
            break;
        case effects: {
            rect from{std::int16_t(app.desk.x + 20), std::int16_t(app.desk.y + 20), 16, 16};
            rect to{std::int16_t(app.desk.x + 100), std::int16_t(app.desk.y + 60), 240, 120};
            ws_expand_effect(from, to);
            ws_contract_effect(to, from);
            break;
        }
        default:
            break;
    }
    // Reached for unknown items too, and after the item's work, so a dialog has closed before the
    // title goes back to normal.
    ws_menu_title_normal(app.trees.menu, std::int16_t(title), 1);
    return ending;
}

// Every window's visible rectangles as the program walks them (11, then 12).
void log_visible_rectangles() {
    for (const app_window& w : app.windows) {
        if (w.handle == 0) continue;
        rect r;
        ws_window_get_rect(w.handle, 11, r);
        while (r.w > 0 && r.h > 0) {
            app_log("visible %d %d %d %d %d", w.handle, r.x, r.y, r.w, r.h);
            ws_window_get_rect(w.handle, 12, r);
        }
    }
}

// The character is the low byte of the key code: 0x2F76 gives 0x76, which is 'v'. The high byte
// appears just in the log.
void key_pressed(std::uint16_t key) {
    app_log("key %04x", key);
    char c = char(key & 0xFF);
    if (c >= '0' && c <= '4') app_log("speed %d", ws_double_click(std::int16_t(c - '0'), 1));
    if (c == 'v') log_visible_rectangles();
}

// A press over a window is logged and otherwise left alone. On the desktop it either flips the
// drawn object or, with the button still down, pulls a rubber band.
void button_pressed(const ws_event& e) {
    app_log("button %d %d %d", e.clicks, e.x, e.y);
    if (ws_window_find(e.x, e.y) != 0) return;
    far_address desktop = app.trees.desktop;
    if (ws_object_find(desktop, 0, 8, e.x, e.y) == desktop_objects::drawn) {
        // The flipped state is passed with a redraw request, and drawing this object goes through
        // draw_callback.
        ws_object_change(desktop, desktop_objects::drawn, app.desk,
                         std::uint16_t(state_of(desktop, desktop_objects::drawn) ^ obj::state_selected), 1);
        return;
    }
    // Still held on the empty desktop: a rubber band from the press.
    ws_mouse now;
    ws_pointer_state(now);
    if (now.buttons & 1) {
        std::int16_t w = 0, h = 0;
        ws_stretch_box(e.x, e.y, 1, 1, w, h);
        app_log("band %d %d", w, h);
    }
}

// ------------------------------------------------------------ start and loop

bool start(std::uint16_t psp_segment) {
    // DOS function 4Ah resizes the program's own block to what the data segment needs. It comes
    // before app_memory_start, which asks DOS for a further block.
    host::registers r;
    r.ax = 0x4A00;
    r.es = psp_segment;
    r.bx = data_segment_block_paragraphs();
    host::int86(0x21, r);
    // The program prefix is 256 bytes, or 0x10 paragraphs, so the data segment starts that far
    // above it.
    if (r.carry() || !data_segment_start(std::uint16_t(psp_segment + 0x10))) return false;
    app = app_state{};
    if (!app_memory_start(memory_bytes)) return false;

    ws_register();
    ws_screen info;
    ws_screen_info(info);
    gs_open_workstation(info.handle);
    gs_setup_screen();
    // The drawing layer remembers fill interior and style as 0; make the
    // workstation agree before the first fill relies on it.
    gs_fill_interior(0);
    gs_fill_style(0);
    ws_window_get_rect(0, 4, app.desk);
    ws_resource_load(app_string("KORVANE.RSC"));
    int trees = 0;
    // Counts how many of the first fourteen trees the resource file yields, for the start line of
    // the log.
    for (int i = 0; i < 14; ++i) trees += ws_resource_item(0, std::int16_t(i)) != 0;

    app.message = app_place(16);
    // Four bytes are reserved to get an address of the program's own. The callback is registered
    // there before build_trees hands the address to the desktop tree.
    app.draw_entry = app_place(4);
    host::current_machine().interrupts.register_native(app.draw_entry, draw_callback);
    const screen_metrics& m = metrics();
    // Two words joined into one long, the lower from global[3] and the upper from global[4]:
    // 0x1234 and 0x0011 give 0x00111234.
    std::uint32_t look = std::uint32_t(ws_lists().global[3]) | (std::uint32_t(ws_lists().global[4]) << 16);
    app.trees = build_trees(m.width, m.height, m.cell_w, m.cell_h, look, app.draw_entry);

    ws_menu_bar(app.trees.menu, 1);
    ws_window_set_address(0, 14, app.trees.desktop, desktop_objects::background, 0);
    for (int i = 0; i < 3; ++i) open_window();
    app_log("start %d %d trees %d", m.width, m.height, trees);
    return true;
}

// The draw entry is unregistered last, once the services that could call it have been left.
void stop() {
    app_log("quit");
    ws_menu_bar(app.trees.menu, 0);
    gs_close_workstation();
    ws_unregister();
    host::current_machine().interrupts.unregister_native(app.draw_entry);
}

}  // namespace

void testapp_entry(std::uint16_t psp_segment) {
    // A failed start returns before ws_register, so there is nothing for stop to undo.
    if (!start(psp_segment)) {
        end_program();
        return;
    }
    bool quit = false;
    while (!quit) {
        ws_wait_request q;
        q.events = ws_event_bits::key | ws_event_bits::button | ws_event_bits::message;
        q.clicks = 2;
        q.button_mask = 0x00FF;
        q.button_state = 1;
        q.message = app.message;
        ws_event e;
        ws_wait_multi(q, e);
        // Held while the events are handled and released at the end of the turn. One wait can
        // report several events at once, so the tests below are separate and not a chain of else
        // branches.
        ws_window_update(1);
        if (e.events & ws_event_bits::key) key_pressed(std::uint16_t(e.key));
        if (e.events & ws_event_bits::button) button_pressed(e);
        if (e.events & ws_event_bits::message) {
            std::int16_t m[8];
            for (int i = 0; i < 8; ++i) m[i] = std::int16_t(far_read_word(app.message + 2 * std::uint32_t(i)));
            // Code 10 is a menu choice, with the title in word 3 and the item in word 4; its
            // result alone can end the loop.
            if (m[0] == 10)
                quit = menu_chosen(m[3], m[4]);
            else
                window_message(m);
        }
        ws_window_update(0);
    }
    stop();
    end_program();
}

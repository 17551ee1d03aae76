/*
 * Answers the calls a program makes through a trap: the parameter record is read from real memory,
 * the opcode is looked up in a table, the matching handler runs and its results are written back.
 * The handlers are thin; they unpack arguments and pass them to the parts that hold the menus,
 * dialogs, windows, effects, resources and shell calls. Those parts share one painter, one event
 * queue and one scratch block. One application is registered at a time, under a fixed id, and the
 * same clean-up runs whether it unregisters, ends, or is followed by another registration.
 */
#include "host/window_services/window_services.h"

#include <algorithm>

#include "host/window_services/events_calls.h"

namespace host {

using namespace objects;

namespace {

// The services' own corner of real memory: the block handed to programs
// that draw their own objects, the alert's tree and the shell calls' scratch.
constexpr std::uint32_t callback_bytes = 32;
// Each offset starts where the part before it ends, and the first 32 bytes belong to the painter,
// which gets the block's own address. A new user of the scratch memory has to join this chain and
// be counted in scratch_bytes, or it would overlap its neighbour or run past the allocation.
constexpr std::uint32_t alert_offset = callback_bytes;
constexpr std::uint32_t shell_offset = alert_offset + alert_box::scratch_needed;
constexpr std::uint32_t follow_offset = shell_offset + shell_calls::scratch_needed;
constexpr std::uint32_t scratch_bytes = follow_offset + folder_follow::scratch_needed;

constexpr std::uint16_t services_version = 0x0100;
constexpr std::uint16_t screen_workstation = 1;

// The sum is made on the linear address, so a large offset is not added to the 16-bit offset half
// of the far address, where it could wrap.
far_address at(far_address base, std::uint32_t offset) { return far_of_linear(linear_of(base) + offset); }

}  // namespace

// Each row holds the opcode, the integers read, the integers written back, the addresses read and
// the handler. The counts decide what perform copies, so a handler that starts to use one more
// argument or result needs its row changed too. For example, 54 reads no integers and one address,
// and returns five words: a status and a rectangle of four.
const window_services::operation window_services::operations_[] = {
    {10, 0, 1, 0, &window_services::op_register},           {12, 2, 1, 1, &window_services::op_send_message},
    {16, 2, 1, 0, &window_services::op_set_drive_map},      {19, 0, 1, 0, &window_services::op_unregister},
    {21, 3, 5, 0, &window_services::op_wait_button},        {25, 16, 7, 1, &window_services::op_wait_multi},
    {26, 2, 1, 0, &window_services::op_double_click},       {30, 1, 1, 1, &window_services::op_menu_bar},
    {31, 2, 1, 1, &window_services::op_menu_check},         {32, 2, 1, 1, &window_services::op_menu_enable},
    {33, 2, 1, 1, &window_services::op_menu_title_normal},  {40, 2, 1, 1, &window_services::op_object_add},
    {42, 6, 1, 1, &window_services::op_object_draw},        {43, 4, 1, 1, &window_services::op_object_find},
    {44, 1, 3, 1, &window_services::op_object_offset},      {45, 2, 1, 1, &window_services::op_object_order},
    {47, 8, 1, 1, &window_services::op_object_change},      {50, 1, 1, 1, &window_services::op_dialog_run},
    {51, 9, 1, 0, &window_services::op_dialog_screen_area}, {52, 1, 1, 1, &window_services::op_alert},
    {53, 1, 1, 0, &window_services::op_error_alert},        {54, 0, 5, 1, &window_services::op_dialog_center},
    {70, 4, 3, 0, &window_services::op_stretch_box},        {73, 8, 1, 0, &window_services::op_expand_effect},
    {74, 8, 1, 0, &window_services::op_contract_effect},    {76, 3, 1, 1, &window_services::op_drag_slider},
    {77, 0, 5, 0, &window_services::op_screen_info},        {78, 1, 1, 0, &window_services::op_pointer_shape},
    {79, 0, 5, 0, &window_services::op_pointer_state},      {100, 5, 1, 0, &window_services::op_window_create},
    {101, 5, 1, 0, &window_services::op_window_open},       {102, 1, 1, 0, &window_services::op_window_close},
    {103, 1, 1, 0, &window_services::op_window_delete},     {104, 2, 5, 0, &window_services::op_window_get},
    {105, 6, 1, 0, &window_services::op_window_set},        {106, 2, 1, 0, &window_services::op_window_find},
    {107, 1, 1, 0, &window_services::op_window_update},     {108, 6, 5, 0, &window_services::op_window_calc},
    {110, 0, 1, 1, &window_services::op_resource_load},     {112, 2, 1, 0, &window_services::op_resource_item},
    {121, 3, 1, 2, &window_services::op_run_next},          {122, 1, 1, 1, &window_services::op_state_read},
    {123, 1, 1, 1, &window_services::op_state_write},       {124, 0, 1, 1, &window_services::op_find_on_path},
    {125, 0, 1, 2, &window_services::op_environment_value},
};

// Gives null for an opcode that is not in the table, which perform answers with a zero result.
const window_services::operation* window_services::operation_of(std::uint16_t opcode) {
    for (const operation& op : operations_)
        if (op.opcode == opcode) return &op;
    return nullptr;
}

// Later members are built from earlier ones: the painter needs the scratch block, the windows need
// the painter and the events, the effects need the desktop area of the windows. C++ initializes
// members in the order the class declares them, not in the order of this list, so the declarations
// must keep that order.
window_services::window_services(machine& m, workstation& screen, presenter& display, dump_registry& dumps)
    : machine_(m),
      screen_(screen),
      dumps_(dumps),
      scratch_(m.services_allocate(scratch_bytes)),
      painter_{m.memory, screen, m.interrupts, scratch_},
      events_(display),
      windows_(painter_, events_),
      effects_(painter_, events_, windows_.desk_area()),
      router_(windows_, effects_),
      menus_(painter_, windows_.metrics().bar_h,
             [this](const ws_message& msg) { events_.post_message(shell_application, msg); }),
      dialogs_(painter_, windows_.metrics().bar_h,
               {[this] { return events_.next_input(); }, [this](const std::string& name) { events_.modal_begin(name); },
                [this] { events_.modal_end(); }, [this] { return events_.double_click_ms(); },
                [this](far_address tree) {
                    // A tree found in the loaded resource is named by its index, so tree 3 gives
                    // "dialog (tree 3)"; one the program built itself is just "dialog".
                    int index = resource_index_of(tree);
                    return index >= 0 ? "dialog (tree " + std::to_string(index) + ")" : std::string("dialog");
                }}),
      alerts_(painter_, dialogs_, at(scratch_, alert_offset)),
      shell_(m, at(scratch_, shell_offset)),
      follow_(m.memory, at(scratch_, follow_offset), windows_),
      alive_(std::make_shared<bool>(true)) {
    // The services look at input before the program does: an open menu and
    // the bar, then the window frames.
    router_.takers.open_menu = [this](const input_event& e) { return menus_.is_open() && menus_.pressed(e); };
    // The same call as for an open menu, but without the is_open condition, so a press can reach
    // the bar while no box is down.
    router_.takers.menu_bar = [this](const input_event& e) { return menus_.pressed(e); };
    events_.route_press = [this](const input_event& e) { return router_.route_press(e); };
    events_.route_move = [this](const input_event& e) { return menus_.pointer_moved(e); };
    // The program draws once it has its event: a box it never saw opened
    // must not hide, or later put back stale pixels over, what it draws.
    events_.on_return_to_program = [this] { menus_.close_box(); };
    // Folders that changed on the host are told of while the program waits
    // in its own loop, but not while a menu box is open: handing the
    // program a message would close it under the user's pointer.
    events_.on_message_wait = [this](std::uint32_t now) -> std::optional<std::uint32_t> {
        // While a box is open the folders are not looked at; the answer is a time one poll
        // interval ahead, so the look is put off and not dropped.
        if (menus_.is_open()) return now + folder_follow::poll_ms;
        return follow_.look(now);
    };
    // Closing the host's window quits as the program's own Quit item would.
    events_.on_close_requested = [this] {
        // With no application registered there is no Quit item to choose, and the request does
        // nothing.
        if (registered_) menus_.choose_quit();
    };

    // A program that ends without unregistering leaves nothing behind either.
    std::weak_ptr<bool> alive = alive_;
    // This entry stays in the machine's list after the services are destroyed. The weak pointer is
    // then empty, and because it is tested first, no member is reached through a dangling `this`.
    // The comparison of the PSP keeps the end of some other program, such as a child, from
    // cleaning up the registered one.
    machine_.on_program_end.push_back([this, alive](std::uint16_t psp) {
        if (alive.lock() && registered_ && psp == application_psp_) clean_up_application();
    });
    add_dump_keys();
    // Whatever call the program is in, the window stays alive.
    machine_.keep_alive = [this] { events_.keep_alive(); };
}

// The machine may outlive this object, and keep_alive captured a plain `this`, so it has to be
// cleared here. The program-end entry needs no such step, since it checks alive_.
window_services::~window_services() { machine_.keep_alive = nullptr; }

// ES:BX holds the far address of the parameter record.
void window_services::handle_trap(registers& regs) { perform(make_far(regs.es, regs.bx)); }

// The record is six far addresses of four bytes each: control, global, integers in, integers out,
// addresses in, addresses out. Of the control array only the opcode is read; the argument counts
// come from the table, not from the program.
bool window_services::perform(far_address record) {
    real_memory& m = machine_.memory;
    far_address control = m.read32(record);
    ws_call c;
    c.opcode = m.read16(control);
    c.global = m.read32(record + 4);
    far_address integer_in = m.read32(record + 8), integer_out = m.read32(record + 12);
    far_address address_in = m.read32(record + 16), address_out = m.read32(record + 20);
    const operation* op = operation_of(c.opcode);
    if (!op) {
        // handle_trap ignores the false return, so this zero in the first result word is how the
        // program learns that the opcode is unknown.
        m.write16(integer_out, 0);
        return false;
    }
    // All inputs are copied before the handler runs and the results are written after it, so a
    // program may use one array for both directions.
    for (std::uint32_t i = 0; i < op->integers_in; ++i) c.in[i] = m.read16(integer_in + 2 * i);
    for (std::uint32_t i = 0; i < op->addresses_in; ++i) c.address[i] = m.read32(address_in + 4 * i);
    (this->*op->perform)(c);
    for (std::uint32_t i = 0; i < op->integers_out; ++i) m.write16(integer_out + 2 * i, c.out[i]);
    // Only 112 returns an address. For the other calls the sixth address of the record is never
    // written through.
    if (c.opcode == 112) m.write32(address_out, c.address_out);
    return true;
}

// Compares whole far addresses, so another segment and offset pair for the same byte does not
// match and gives -1.
int window_services::resource_index_of(far_address tree) const {
    for (int i = 0; i < resources_.tree_count(); ++i)
        if (resources_.item(resource_tree, i) == tree) return i;
    return -1;
}

// A width or height of zero or less means no clipping: a rectangle of four zeros gives the whole
// screen. An empty clip therefore cannot be used to draw nothing.
ws_rect window_services::clip_or_screen(const ws_rect& r) const {
    if (r.w > 0 && r.h > 0) return r;
    return windows_.screen();
}

// ---------------------------------------------------------------- application

void window_services::op_register(ws_call& c) {
    if (registered_) clean_up_application();  // the last run ended without saying so
    registered_ = true;
    // Remembered so that the program-end callback can tell this application's end from that of
    // other programs.
    application_psp_ = machine_.current_psp();
    events_.set_current_application(shell_application);
    real_memory& m = machine_.memory;
    const std::uint16_t global[5] = {services_version, 1, shell_application, std::uint16_t(desktop_appearance & 0xFFFF),
                                     std::uint16_t(desktop_appearance >> 16)};
    // Fills all 15 words of the global array: the five above, then zeros. The 32-bit desktop
    // appearance takes two of them, low word first.
    for (std::uint32_t i = 0; i < 15; ++i) m.write16(c.global + 2 * i, i < 5 ? global[i] : 0);
    c.put(0, shell_application);
}

// Answers 1 even when nothing is registered, so a second unregister is harmless.
void window_services::op_unregister(ws_call& c) {
    if (registered_) clean_up_application();
    c.put(0, 1);
}

// Every registered program has the same id, so whatever is left under it would pass to the next
// one. The messages are dropped after the windows are removed, because removing a window can
// uncover another and post a redraw for it.
void window_services::clean_up_application() {
    follow_.stop_all();
    windows_.remove_owner(shell_application);
    menus_.remove();
    dialogs_.set_shown({});
    dialogs_.release();
    events_.drop_messages_for(shell_application);
    events_.release_locks();
    effects_.reset_pointer();
    registered_ = false;
    application_psp_ = 0;
}

void window_services::op_send_message(ws_call& c) {
    ws_message msg{};
    // Copies the message out of the program's memory at once, so the program may reuse its buffer
    // as soon as the call returns.
    for (std::uint32_t i = 0; i < msg.size(); ++i) msg[i] = machine_.memory.read16(c.address[0] + 2 * i);
    events_.post_message(std::uint16_t(c.arg(0)), msg);
    c.put(0, 1);
}

void window_services::op_set_drive_map(ws_call& c) {
    shell_.set_drive_map(c.in[0], c.in[1]);
    c.put(0, 1);
}

// ---------------------------------------------------------------- events

void window_services::op_wait_button(ws_call& c) { ws_op_wait_button(events_, {c.in, c.out}); }

void window_services::op_wait_multi(ws_call& c) {
    ws_op_wait_multi(events_, {c.in, c.out}, machine_.memory, c.address[0]);
}

void window_services::op_double_click(ws_call& c) { ws_op_double_click(events_, {c.in, c.out}); }

void window_services::op_pointer_state(ws_call& c) { ws_op_pointer_state(events_, {c.in, c.out}); }

void window_services::op_window_update(ws_call& c) { ws_op_window_update(events_, {c.in, c.out}); }

// ---------------------------------------------------------------- menus

void window_services::op_menu_bar(ws_call& c) {
    // A non-zero argument shows the tree at the address; zero takes the bar away and ignores the
    // address.
    if (c.arg(0))
        menus_.show(c.address[0]);
    else
        menus_.remove();
    c.put(0, 1);
}

void window_services::op_menu_check(ws_call& c) { c.put(0, menus_.check(c.address[0], c.arg(0), c.arg(1) != 0)); }

void window_services::op_menu_enable(ws_call& c) { c.put(0, menus_.enable(c.address[0], c.arg(0), c.arg(1) != 0)); }

void window_services::op_menu_title_normal(ws_call& c) {
    c.put(0, menus_.title_normal(c.address[0], c.arg(0), c.arg(1) != 0));
}

// ---------------------------------------------------------------- objects

void window_services::op_object_add(ws_call& c) { c.put(0, add(machine_.memory, c.address[0], c.arg(0), c.arg(1))); }

void window_services::op_object_draw(ws_call& c) {
    draw_objects(painter_, c.address[0], c.arg(0), c.arg(1), clip_or_screen(c.rect_at(2)));
    // Object 0 is the root, so a draw that starts there is reported to the dialogs as one of the
    // whole tree; a draw of a part is not.
    if (c.arg(0) == 0) dialogs_.drawn_whole(c.address[0]);
    c.put(0, 1);
}

void window_services::op_object_find(ws_call& c) {
    c.put(0, find(machine_.memory, c.address[0], c.arg(0), c.arg(1), c.arg(2), c.arg(3)));
}

void window_services::op_object_offset(ws_call& c) {
    int x = 0, y = 0;
    bool ok = offset(machine_.memory, c.address[0], c.arg(0), x, y);
    // The position is written back along with the status, so the program has to look at the first
    // word before using it.
    c.put(0, ok), c.put(1, x), c.put(2, y);
}

void window_services::op_object_order(ws_call& c) {
    c.put(0, order(machine_.memory, c.address[0], c.arg(0), c.arg(1)));
}

void window_services::op_object_change(ws_call& c) {
    change(painter_, c.address[0], c.arg(0), clip_or_screen(c.rect_at(2)), c.in[6], c.arg(7) != 0);
    c.put(0, 1);
}

// ---------------------------------------------------------------- dialogs and alerts

void window_services::op_dialog_run(ws_call& c) { c.put(0, dialogs_.run(c.address[0], c.arg(0))); }

void window_services::op_dialog_center(ws_call& c) {
    // The status takes word 0 and the rectangle words 1 to 4.
    c.put(0, 1);
    c.put_rect(1, dialogs_.center(c.address[0]));
}

void window_services::op_dialog_screen_area(ws_call& c) {
    // The rectangle used is the second one, in words 5 to 8. Only kinds 0 and 3 act; other kinds
    // change nothing and still answer 1.
    ws_rect area = c.rect_at(5);
    if (c.arg(0) == 0) {
        dialogs_.reserve(area);
    } else if (c.arg(0) == 3) {
        dialogs_.release();
        windows_.redraw_area(area);
        // redraw_area covers the windows and the desktop, which lie below the menu bar, so the bar
        // needs its own redraw when the area reaches into it. With a bar 19 pixels high, an area
        // starting at y = 10 redraws it and one starting at y = 19 does not.
        if (area.y < menus_.height()) menus_.redraw();
    }
    c.put(0, 1);
}

void window_services::op_alert(ws_call& c) {
    // The limit of 512 keeps a text without a terminating zero from being read on through memory.
    std::string text = machine_.memory.read_string(c.address[0], 512);
    c.put(0, alerts_.show(c.arg(0), text));
}

void window_services::op_error_alert(ws_call& c) { c.put(0, alerts_.show_error(c.in[0])); }

// ---------------------------------------------------------------- effects and the pointer

void window_services::op_stretch_box(ws_call& c) {
    auto [w, h] = effects_.rubber_band(c.arg(0), c.arg(1), c.arg(2), c.arg(3));
    c.put(0, 1), c.put(1, w), c.put(2, h);
}

void window_services::op_expand_effect(ws_call& c) {
    effects_.grow(c.rect_at(0), c.rect_at(4));
    c.put(0, 1);
}

void window_services::op_contract_effect(ws_call& c) {
    effects_.shrink(c.rect_at(0), c.rect_at(4));
    c.put(0, 1);
}

void window_services::op_drag_slider(ws_call& c) {
    c.put(0, effects_.drag_slider(c.address[0], c.arg(0), c.arg(1), c.arg(2) != 0));
}

void window_services::op_screen_info(ws_call& c) {
    // The box sizes come from the metrics the window frames are drawn with, so a program that lays
    // out by them matches the frames.
    cell_size cell = normal_cell(screen_);
    const windows::frame_metrics& fm = windows_.metrics();
    c.put(0, screen_workstation), c.put(1, cell.w), c.put(2, cell.h), c.put(3, fm.box_w), c.put(4, fm.box_h);
}

void window_services::op_pointer_shape(ws_call& c) {
    effects_.pointer_shape(c.arg(0));
    c.put(0, 1);
}

// ---------------------------------------------------------------- windows

void window_services::op_window_create(ws_call& c) {
    // Each window is created under the one application id, which is what lets remove_owner find
    // them all at clean-up. The parts are passed as the raw unsigned word, since they are a set of
    // bits and not a number.
    c.put(0, windows_.create(shell_application, c.in[0], c.rect_at(1)));
}

void window_services::op_window_open(ws_call& c) { c.put(0, windows_.open(c.arg(0), c.rect_at(1))); }

void window_services::op_window_close(ws_call& c) {
    // The watch on the folder ends first, and ends even if the close then fails. A window that is
    // opened again needs attribute 17 set anew to follow its folder.
    follow_.stop(c.arg(0));
    c.put(0, windows_.close(c.arg(0)));
}

void window_services::op_window_delete(ws_call& c) {
    // A freed handle can be given to a new window, which would otherwise hear of changes in the
    // old window's folder.
    follow_.stop(c.arg(0));
    c.put(0, windows_.remove(c.arg(0)));
}

void window_services::op_window_get(ws_call& c) {
    // Starts as zeros, so words that get leaves alone reach the program as 0 and not as stray
    // values.
    windows::words4 w{};
    bool ok = windows_.get(c.arg(0), c.arg(1), w);
    c.put(0, ok);
    for (std::size_t i = 0; i < 4; ++i) c.put(1 + i, w[i]);
}

void window_services::op_window_set(ws_call& c) {
    // The folder attribute is taken here and not by the window manager, because its value is the
    // address of a string to be read and given to the folder watcher.
    if (c.arg(1) == windows::attribute::folder) {
        // The folder a window shows, about to be read (folder_follow.h).
        const int handle = c.arg(0);
        // The desktop and handles without a record cannot follow a folder and get 0.
        if (handle == 0 || !windows_.record(handle)) return c.put(0, 0);
        // The offset comes in word 2 and the segment in word 3: 0x0010 and 0x2000 make 0x20000010,
        // that is 2000:0010.
        far_address path = far_address(c.in[2]) | far_address(c.in[3]) << 16;
        // A null address is not read. The length limit is the size of the watcher's own scratch
        // area.
        follow_.follow(handle, path ? machine_.memory.read_string(path, folder_follow::scratch_needed) : "");
        return c.put(0, 1);
    }
    windows::words4 w{c.arg(2), c.arg(3), c.arg(4), c.arg(5)};
    // The application id goes along so that a desktop tree set with attribute 14 has an owner, and
    // remove_owner can drop it when that program goes.
    c.put(0, windows_.set(c.arg(0), c.arg(1), w, shell_application));
}

void window_services::op_window_find(ws_call& c) { c.put(0, windows_.find(c.arg(0), c.arg(1))); }

void window_services::op_window_calc(ws_call& c) {
    ws_rect out;
    // Kind 1 turns an outline into a work area and kind 0 the reverse. The rectangle is written
    // back for other kinds too, so only the first word tells whether it means anything.
    bool ok = windows_.calc(c.arg(0), c.in[1], c.rect_at(2), out);
    c.put(0, ok);
    c.put_rect(1, out);
}

// ---------------------------------------------------------------- resources

void window_services::op_resource_load(ws_call& c) {
    std::string name = machine_.memory.read_string(c.address[0], 128);
    cell_size cell = normal_cell(screen_);
    // The loader returns a reason only when it fails; an empty result is success, and 1 is the
    // only answer this call writes.
    if (auto why = resources_.load_from_search_path(machine_, name, {cell.w, cell.h}))
        resource_failure_exit(*why);  // nothing the services show can work without it
    c.put(0, 1);
}

void window_services::op_resource_item(ws_call& c) {
    // perform writes this address to the program after the handler. When the item does not exist
    // the address is 0, and so is the status word.
    c.address_out = resources_.item(c.arg(0), c.arg(1));
    c.put(0, c.address_out != 0);
}

// ---------------------------------------------------------------- shell calls

void window_services::op_run_next(ws_call& c) {
    // The shell calls pass on far addresses, not copied strings; the shell part was given the
    // machine and its own scratch area, and its return value goes back unchanged as the result.
    c.put(0, shell_.run_next(c.arg(0), c.arg(1), c.arg(2), c.address[0], c.address[1]));
}

void window_services::op_state_read(ws_call& c) { c.put(0, shell_.state_read(c.address[0], c.arg(0))); }

void window_services::op_state_write(ws_call& c) { c.put(0, shell_.state_write(c.address[0], c.arg(0))); }

void window_services::op_find_on_path(ws_call& c) { c.put(0, shell_.find_on_path(c.address[0])); }

void window_services::op_environment_value(ws_call& c) {
    c.put(0, shell_.environment_value(c.address[0], c.address[1]));
}

}  // namespace host

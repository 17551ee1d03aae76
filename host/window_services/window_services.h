#pragma once
// The window services: one object that owns every part (the event queue,
// the window manager with its effects and press routing, the resource file,
// the menu bar, dialogs, alerts and the shell calls) and answers the trap
// interrupt EFh with CX = 200.
//
// The trap's ES:BX is the call record: six far addresses of the control
// words (opcode and counts), the 15 global words, integer-in, integer-out,
// address-in and address-out. One table lists every opcode with its counts
// and the one function that performs it; words are read and written exactly
// as the table says, whatever the control words claim, so a program cannot
// make an operation read or write more than its own lists.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/display/dump_registry.h"
#include "host/display/presenter.h"
#include "host/graphics_services/workstation.h"
#include "host/machine/machine.h"
#include "host/machine/registers.h"
#include "host/window_services/alerts.h"
#include "host/window_services/dialogs.h"
#include "host/window_services/effects.h"
#include "host/window_services/events.h"
#include "host/window_services/folder_follow.h"
#include "host/window_services/input_routing.h"
#include "host/window_services/menus.h"
#include "host/window_services/objects.h"
#include "host/window_services/objects_pen.h"
#include "host/window_services/resource_store.h"
#include "host/window_services/shell_calls.h"
#include "host/window_services/window_manager.h"

namespace host {

// One decoded call: the lists of the record, copied in and out.
struct ws_call {
    std::uint16_t opcode = 0;
    std::array<std::uint16_t, 16> in{};
    std::array<std::uint16_t, 7> out{};
    std::array<far_address, 2> address{};
    far_address address_out = 0;
    far_address global = 0;

    std::int16_t arg(std::size_t i) const { return std::int16_t(in[i]); }
    ws_rect rect_at(std::size_t i) const { return {arg(i), arg(i + 1), arg(i + 2), arg(i + 3)}; }
    void put(std::size_t i, int value) { out[i] = std::uint16_t(value); }
    void put_rect(std::size_t i, const ws_rect& r) { put(i, r.x), put(i + 1, r.y), put(i + 2, r.w), put(i + 3, r.h); }
};

class window_services {
public:
    // The box appearance value of the desktop: a fine green pattern (grey
    // dots on a two-colour screen), handed out in global words 3 and 4.
    static constexpr std::uint32_t desktop_appearance = objects::box::make(colours::green, 4, 1, 1, 0);
    static constexpr std::uint16_t shell_application = 1;

    window_services(machine& m, workstation& screen, presenter& display, dump_registry& dumps);
    ~window_services();
    window_services(const window_services&) = delete;
    window_services& operator=(const window_services&) = delete;

    // Interrupt EFh with CX = 200.
    void handle_trap(registers& regs);

    // Decodes and performs one call record; false for an unknown opcode.
    bool perform(far_address record);

    event_queue& events() { return events_; }
    windows::window_manager& window_manager() { return windows_; }
    menu_bar& menus() { return menus_; }
    dialog_runner& dialogs() { return dialogs_; }
    alert_box& alerts() { return alerts_; }
    shell_calls& shell() { return shell_; }
    resource_store& resources() { return resources_; }
    workstation& screen() { return screen_; }
    const object_painter& painter() const { return painter_; }
    bool registered() const { return registered_; }

    // The resource index of a tree of the loaded file, or -1.
    int resource_index_of(far_address tree) const;

    struct operation {
        std::uint16_t opcode;
        std::uint8_t integers_in, integers_out, addresses_in;
        void (window_services::*perform)(ws_call&);
    };
    // The table the trap decodes by; the entry for an opcode or nullptr.
    static const operation* operation_of(std::uint16_t opcode);

private:
    // One function an operation.
    void op_register(ws_call& c);
    void op_send_message(ws_call& c);
    void op_set_drive_map(ws_call& c);
    void op_unregister(ws_call& c);
    void op_wait_button(ws_call& c);
    void op_wait_multi(ws_call& c);
    void op_double_click(ws_call& c);
    void op_menu_bar(ws_call& c);
    void op_menu_check(ws_call& c);
    void op_menu_enable(ws_call& c);
    void op_menu_title_normal(ws_call& c);
    void op_object_add(ws_call& c);
    void op_object_draw(ws_call& c);
    void op_object_find(ws_call& c);
    void op_object_offset(ws_call& c);
    void op_object_order(ws_call& c);
    void op_object_change(ws_call& c);
    void op_dialog_run(ws_call& c);
    void op_dialog_screen_area(ws_call& c);
    void op_alert(ws_call& c);
    void op_error_alert(ws_call& c);
    void op_dialog_center(ws_call& c);
    void op_stretch_box(ws_call& c);
    void op_expand_effect(ws_call& c);
    void op_contract_effect(ws_call& c);
    void op_drag_slider(ws_call& c);
    void op_screen_info(ws_call& c);
    void op_pointer_shape(ws_call& c);
    void op_pointer_state(ws_call& c);
    void op_window_create(ws_call& c);
    void op_window_open(ws_call& c);
    void op_window_close(ws_call& c);
    void op_window_delete(ws_call& c);
    void op_window_get(ws_call& c);
    void op_window_set(ws_call& c);
    void op_window_find(ws_call& c);
    void op_window_update(ws_call& c);
    void op_window_calc(ws_call& c);
    void op_resource_load(ws_call& c);
    void op_resource_item(ws_call& c);
    void op_run_next(ws_call& c);
    void op_state_read(ws_call& c);
    void op_state_write(ws_call& c);
    void op_find_on_path(ws_call& c);
    void op_environment_value(ws_call& c);

    static const operation operations_[];

    // What an application leaves behind when it goes: nothing.
    void clean_up_application();
    ws_rect clip_or_screen(const ws_rect& r) const;
    void add_dump_keys();
    nlohmann::json desktop_tree_json() const;

    machine& machine_;
    workstation& screen_;
    dump_registry& dumps_;
    far_address scratch_;
    object_painter painter_;
    event_queue events_;
    windows::window_manager windows_;
    windows::effects effects_;
    windows::input_router router_;
    resource_store resources_;
    menu_bar menus_;
    dialog_runner dialogs_;
    alert_box alerts_;
    shell_calls shell_;
    folder_follow follow_;

    bool registered_ = false;
    std::uint16_t application_psp_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace host

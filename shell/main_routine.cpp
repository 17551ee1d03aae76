#include "shell/main_routine.h"

#include "config/config_storage.h"
#include "config/config_text.h"
#include "config/desktop_icons.h"
#include "dirs/dirs.h"
#include "frame/frame.h"
#include "launch/launch.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"
#include "shell/key_commands.h"
#include "shell/menu_commands.h"
#include "shell/menu_state.h"
#include "windows/desktop_objects.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

namespace resource_types {
constexpr std::int16_t tree = 0;
}
namespace window_attributes {
constexpr std::int16_t work_area = 4, desktop_tree = 14;
}
constexpr std::int16_t outer_from_work = 1;
constexpr std::uint16_t all_parts = 0xFFFF;
constexpr std::int16_t configuration_unreadable = 29;

far_address menu_tree() { return resource_trees()[0]; }

void start_screen() {
    ws_screen screen;
    std::int16_t handle = ws_screen_info(screen);
    gs_open_workstation(handle);
    gs_setup_screen();
}

void load_resources() {
    frame_storage& s = frame_data();
    ws_resource_load(far_address_of(s.resource_file_name));  // a missing file is the services' to report
    for (std::int16_t i = 0; i < resource_tree_count; ++i)
        s.resource_trees[i] = ws_resource_item(resource_types::tree, i);
}

void show_menu_bar() {
    ws_menu_bar(menu_tree(), 1);
    view_item() = 29;
    ws_menu_check(menu_tree(), 29, 1);
    sort_item() = 32;
    ws_menu_check(menu_tree(), 32, 1);
}

}  // namespace

std::int16_t start_up() {
    frame_storage& s = frame_data();

    ws_register();
    start_screen();
    ws_window_get_rect(0, window_attributes::work_area, s.desk_work_area);
    ws_window_calc(outer_from_work, all_parts, s.desk_work_area, s.max_work_area);
    s.program_name_address = far_address_of(s.program_name);
    s.command_tail_address = far_address_of(s.command_tail);
    s.message_address = far_address_of(s.message_buffer);
    show_busy(1);
    load_resources();

    if (!config_read()) {
        // Nothing runs next; the window services clear up after the program.
        show_alert(1, configuration_unreadable, nullptr);
        shell_quit(program_name(), command_tail());
        return 0;
    }

    windows_init();
    directory_model_init();
    set_current_window(0, 0);
    show_menu_bar();
    place_desktop_icons();
    // From here on the window services draw the desktop from object 1 and
    // its children themselves.
    redraw_area(0, s.desk_work_area);
    ws_window_set_address(0, window_attributes::desktop_tree, screen_tree_address(), desktop_object, 0);
    set_current_window(0, 0);
    active_handle() = 0;
    // The saved view and sort key set the menu's check marks and the key the
    // restored windows are read with.
    view_command(std::int16_t(menu_items::show_icons + saved_settings_record().view_mode));
    view_command(std::int16_t(menu_items::sort_by_name + saved_settings_record().sort_key));
    restore_windows();
    update_menu_state(menu_tree());
    show_busy(0);
    return 1;
}

void shut_down() {
    save_window_state();
    // The shell buffer only; the file is written by the save command. A text
    // with no room for every line has been told with alert 24.
    config_write(0);
    ws_menu_bar(0, 0);
    gs_close_workstation();
    ws_unregister();
}

std::int16_t main_routine() {
    if (!start_up()) return 0;
    event_loop();
    shut_down();
    return 1;
}

void event_loop() {
    // Every pass waits for the same events.
    ws_wait_request request;
    request.events = ws_event_bits::key | ws_event_bits::button | ws_event_bits::message;
    request.clicks = 2;
    request.button_mask = 0x00FF;
    request.button_state = 1;
    request.timer = 0;
    request.message = frame_data().message_address;
    std::int16_t end = 0;
    while (!end) {
        ws_event event;
        ws_wait_multi(request, event);

        // One screen lock for the whole pass. A handler that returned 1 has
        // ended the shell's work (Quit, or a program handed over to run
        // next): a later handler of the same pass cannot take that back, or
        // a double click on a program that arrived with a redraw message
        // would be dropped while the services hold the program to run.
        ws_window_update(1);
        if (event.events & ws_event_bits::key)
            end = handle_key(event.key);
        else
            forget_typed_prefix();
        if (event.events & ws_event_bits::button)
            end = std::int16_t(end | handle_button(event.clicks, event.x, event.y, event.buttons, event.shift));
        if (event.events & ws_event_bits::message) end = std::int16_t(end | handle_message());
        ws_window_update(0);
    }
}

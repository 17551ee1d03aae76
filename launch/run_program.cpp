// Handing a program to the window services: the parameters dialog, the
// command interpreter, the command-tail rules, run next and quit.
#include "frame/frame.h"
#include "launch/launch.h"
#include "launch/launch_storage.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/window_life.h"

char* append_capped(const char* text, char* tail, char* end) {
    while (*text && end < tail + command_tail_text_max) *end++ = *text++;
    *end = 0;
    return end;
}

std::int16_t ask_parameters(const char* file_name, const char* initial, char* program_out, char* parameters_out) {
    using namespace launch_resources;
    launch_storage& l = launch_data();
    far_address tree = resource_trees()[parameters_tree];
    name_to_field(file_name, l.parameters_field);
    field_set_text(tree, parameters_program, l.parameters_field);
    field_set_text(tree, parameters_text, initial);
    dialog_run(tree, parameters_text);
    // Only OK goes on; a dialog left any other way runs nothing.
    if (choice_of_two(tree, parameters_ok, parameters_cancel) != 1) return 0;
    field_get_text(tree, parameters_program, l.parameters_field);
    field_to_name(l.parameters_field, program_out);
    field_get_text(tree, parameters_text, parameters_out);
    return 1;
}

std::int16_t interpreter_command(const char* base_name, const char* tail, std::int16_t with_command) {
    launch_storage& l = launch_data();
    l.comspec = 0;
    ws_environment_value(far_address_of(&l.comspec), far_address_of(l.comspec_name));
    if (l.comspec == 0) return 0;
    // The value lives with the services; it is cut to the buffer rather than overrun it.
    char* name = program_name();
    int n = 0;
    for (; n < program_name_size - 1; ++n) {
        std::uint8_t c = far_read_byte(host::far_of_linear(host::linear_of(l.comspec) + std::uint32_t(n)));
        if (!c) break;
        name[n] = char(c);
    }
    name[n] = 0;
    char* text = reinterpret_cast<char*>(command_tail()) + 1;
    text[0] = 0;
    if (with_command) {
        char* end = append_capped("/C ", text, text);
        end = append_capped(base_name, text, end);
        end = append_capped(" ", text, end);
        append_capped(tail, text, end);
    }
    return 1;
}

std::int16_t run_program(std::int16_t graphics, std::int16_t launch_mode, std::int16_t window_handle,
                         std::int16_t icon_object) {
    std::uint8_t* tail = command_tail();
    char* text = reinterpret_cast<char*>(tail) + 1;
    unsigned n = text_length(text);
    if (n > command_tail_text_max) n = command_tail_text_max;
    if (n > 0 && graphics == 0) {
        // The blank DOS programs expect before their parameters; the last
        // character goes when the text is full.
        if (n == command_tail_text_max) --n;
        for (unsigned i = n; i > 0; --i) text[i] = text[i - 1];
        text[0] = ' ';
        ++n;
    }
    text[n] = 0x0D;
    tail[0] = std::uint8_t(n);
    frame_storage& s = frame_data();
    std::int16_t result = shell_run(graphics, launch_mode, far_address_of(s.program_name), far_address_of(tail));
    if (window_handle != -1) {
        const rect& desk = desk_work_area();
        zoom_open(0, window_handle, icon_object, desk.x, desk.y, desk.w, desk.h);
    }
    return result;
}

std::int16_t shell_run(std::int16_t graphics, std::int16_t launch_mode, far_address program, far_address tail) {
    ws_pointer_shape(ws_pointer::busy);
    return ws_run_next(1, graphics, launch_mode, program, tail);
}

std::int16_t shell_quit(const char* program, const std::uint8_t* tail) {
    return ws_run_next(0, 0, 1, far_address_of(program), far_address_of(tail));
}

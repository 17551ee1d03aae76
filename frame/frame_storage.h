#pragma once
// The program frame's static storage, one record in the data segment: the
// message buffer the window services write, the resource trees, the current
// window, the work areas, what is to run next, and the text buffers of
// free_string and show_alert.
#include <cstdint>

#include "platform/far_memory.h"
#include "platform/rect.h"

constexpr int resource_tree_count = 15;
constexpr int program_name_size = 128, command_tail_size = 128;
constexpr int text_buffer_size = 256;

// Words of message_buffer.
namespace message_words {
constexpr int code = 0, sender = 1, extra_length = 2, handle = 3, title = 3, item = 4, x = 4, action = 4, position = 4,
              y = 5, w = 6, h = 7;
}

// Long work under way (frame/long_work.h): its dialog and stop object,
// whether the user stopped it and whether to quit after, and the messages
// that came meanwhile, to be posted again when it ends.
constexpr int long_work_held_messages = 8;
struct long_work_state {
    far_address tree;
    std::int16_t stop_object;
    std::int16_t running;
    std::int16_t stopped;
    std::int16_t quit_after;
    std::int16_t message[8];  // the buffer its looks read messages into
    std::int16_t quit_message[8];
    std::int16_t held_count;
    std::int16_t held[long_work_held_messages][8];
};

struct frame_storage {
    std::uint16_t psp_segment;  // the program prefix, remembered at entry
    std::int16_t message_buffer[8];
    far_address message_address;
    far_address resource_trees[resource_tree_count];
    std::int16_t current_window;  // 0 the desktop
    std::int16_t current_root;    // 1 for the desktop
    std::int16_t active_handle;
    rect desk_work_area;
    rect max_work_area;
    char program_name[program_name_size];
    std::uint8_t command_tail[command_tail_size];  // length byte, text, carriage return
    far_address program_name_address, command_tail_address;
    std::int16_t view_item = 29;  // 29 icons, 30 text
    std::int16_t sort_item = 32;  // 32 to 35
    char resource_file_name[12] = "KORVANE.RSC";
    char string_buffer[text_buffer_size];  // free_string's result
    char alert_format[text_buffer_size];
    char alert_output[text_buffer_size];
    long_work_state long_work;
};
static_assert(sizeof(frame_storage::message_buffer) == 16);

frame_storage& frame_data();

inline std::int16_t* message_buffer() { return frame_data().message_buffer; }
inline far_address* resource_trees() { return frame_data().resource_trees; }
inline std::int16_t& current_window() { return frame_data().current_window; }
inline std::int16_t& current_root() { return frame_data().current_root; }
inline std::int16_t& active_handle() { return frame_data().active_handle; }
inline rect& desk_work_area() { return frame_data().desk_work_area; }
inline rect& max_work_area() { return frame_data().max_work_area; }
inline char* program_name() { return frame_data().program_name; }
inline std::uint8_t* command_tail() { return frame_data().command_tail; }
inline std::int16_t& view_item() { return frame_data().view_item; }
inline std::int16_t& sort_item() { return frame_data().sort_item; }

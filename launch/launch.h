#pragma once
// Opening items and launching programs. Opening a disk shows it in a new
// window, a folder in place in its window, the trash only an alert; a file
// is started as a program, or as a document of the application installed for
// its type, possibly after the parameters dialog and possibly through the
// command interpreter named by COMSPEC=. The shell never runs a program: it
// fills `program_name` and `command_tail` and hands them to the window
// services (run next); a non-zero result makes the shell end so the services
// can run the program.
#include <cstdint>

#include "config/config_storage.h"
#include "platform/far_memory.h"

// Resource items of launching.
namespace launch_resources {
constexpr std::int16_t parameters_tree = 6;
constexpr std::int16_t parameters_program = 2, parameters_text = 3, parameters_ok = 4, parameters_cancel = 5;
constexpr std::int16_t interpreter_patterns = 10;  // free string: programs run through COMSPEC=
constexpr std::int16_t no_application_alert = 17, no_window_alert = 18, trash_alert = 19;
}  // namespace launch_resources

// The longest command-tail text: length byte, text and 0x0D fill 128 bytes.
constexpr int command_tail_text_max = 126;
// Appends `text` at `end` of the tail text starting at `tail`, never past the
// longest text the tail holds; -> the new end, where the terminator is.
char* append_capped(const char* text, char* tail, char* end);

// Opens an object of `current_root`; -> the launch result, 0 when nothing
// was started.
std::int16_t open_item(std::int16_t object);
// A disk icon in a new window (alert 18 when none is free); -> 0.
std::int16_t open_disk(std::int16_t object);
std::int16_t open_file(app_entry* app, std::int16_t is_program, std::int16_t object, char drive, const char* folder,
                       const char* file_name);
// The parameters dialog: program name and parameters, both editable; 1 OK,
// 0 cancelled.
std::int16_t ask_parameters(const char* file_name, const char* initial, char* program_out, char* parameters_out);
// `program_name` <- the command interpreter; with_command 1: the tail text
// "/C BASE TAIL", else empty. 1 when COMSPEC= is set, 0 (nothing changed) when not.
std::int16_t interpreter_command(const char* base_name, const char* tail, std::int16_t with_command);
// Completes `command_tail` (a blank in front of a non-empty text when the
// graphics flag is 0, the length byte, 0x0D) and hands the program over; the
// grow effect runs from the icon unless `window_handle` is -1. -> the result
// of run next.
std::int16_t run_program(std::int16_t graphics, std::int16_t launch_mode, std::int16_t window_handle,
                         std::int16_t icon_object);
std::int16_t shell_run(std::int16_t graphics, std::int16_t launch_mode, far_address program, far_address tail);
// The Format command for a selected desktop icon: only a disk whose drive
// the disk system marks as a diskette, after alert 20; the formatter along
// the search path runs unattended while the shell waits. Windows on the
// drive are read again; a formatter that failed or left files gets alert
// 37. -> 0, the shell keeps running.
std::int16_t format_disk(std::int16_t object);
// The handlers installed, the formatter run, the handlers removed; -> 1 when
// it ran and ended with exit code 0.
std::int16_t format_unattended(std::int16_t object);
// Runs the prepared program_name and command_tail with launch mode 0, with
// a pad of memory in front when the formatter would load at offset E900h or
// more of a 64 KiB region; -> 1 when it ran and ended with exit code 0.
std::int16_t run_formatter(std::int16_t object);

// Nothing to run next: the shell is about to end.
std::int16_t shell_quit(const char* program, const std::uint8_t* tail);

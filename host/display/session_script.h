#pragma once
// The session-script language of the headless presenter: one action a line.
//
//   # text              nothing (blank lines too)
//   move X Y            pointer to (X, Y), screen pixels
//   press / release     left button down / up
//   click X Y [N]       move, then N clicks (default 1), 50 ms apart
//   drag X1 Y1 X2 Y2    press at 1, move to 2 in steps of at most 4 pixels, release
//   key NAME            one key (pc_keys::named_key names, or one character),
//                       optionally after shift+, ctrl+ or alt+
//   type TEXT           the characters of TEXT (the rest of the line) as key presses
//   shift down / up     hold or let go the left shift key
//   wait MS             advance virtual time
//   snap FILE           write the frame as a PNG
//   dump FILE           write the dump registry as JSON
//   close               quit as closing the window would
//   drop X Y PATH...    host files or folders dropped on the window at (X, Y),
//                       as the host's file manager drops them; a path with
//                       blanks stands in double quotes
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct script_action {
    enum class kind {
        move,
        press,
        release,
        click,
        drag,
        key,
        type,
        shift_down,
        shift_up,
        wait,
        snap,
        dump,
        close,
        drop
    };
    kind what = kind::move;
    int x = 0, y = 0, x2 = 0, y2 = 0;
    int count = 1;                   // click
    std::uint16_t key = 0;           // key: the PC key code
    std::uint16_t modifiers = 0;     // key: shift bits held for it
    std::uint32_t ms = 0;            // wait
    std::string text;                // type: the characters; snap, dump: the file
    std::vector<std::string> paths;  // drop
};

struct script_line {
    std::optional<script_action> action;  // none for comments and blank lines
    std::string error;                    // a line that is not part of the language
};

script_line parse_script_line(std::string_view line);

}  // namespace host

/*
 * Paints the screen white and centres one framed box on it, sized from the widest line and the
 * number of lines. The local pen puts the workstation's attributes back on return.
 */
#include "host/window_services/program_screen.h"

#include <algorithm>

#include "host/window_services/objects_pen.h"

namespace host {

std::vector<std::string> program_screen_lines(const std::string& program) {
    return {program + " is running in DOSBox.", "The desktop comes back when it ends.",
            "Closing this window asks it to end."};
}

void draw_program_screen(workstation& ws, const std::string& program) {
    pen p(ws);
    const ws_rect screen = p.whole_screen();
    p.clip(screen);
    p.fill(screen, colours::white);

    const std::vector<std::string> lines = program_screen_lines(program);
    const cell_size cell = normal_cell(ws);
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, p.text_width(line));
    // Two cells of margin on each side, capped so 8 pixels stay free beside the box: 320 wide
    // allows 304.
    const int w = std::min(screen.w - 16, widest + 4 * cell.w);
    const int h = int(lines.size() + 2) * cell.h;
    const ws_rect box{(screen.w - w) / 2, (screen.h - h) / 2, w, h};
    p.frame(box, colours::black, 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int x = box.x + (box.w - p.text_width(lines[i])) / 2;
        // A line wider than the box would start left of it; this keeps it inside the 2-pixel
        // frame.
        p.text(std::max(box.x + 4, x), box.y + int(i + 1) * cell.h, lines[i]);
    }
}

}  // namespace host

#pragma once
// The few drawing strokes the window services' own parts are made of (boxes,
// frames, text, inversion, grey), on the workstation. A pen saves the
// workstation's attributes when it is made and puts them back when it goes,
// so the program's remembered graphics settings stay true.
#include <cstdint>
#include <string_view>

#include "host/graphics_services/workstation.h"
#include "host/window_services/objects.h"

namespace host {

namespace colours {
constexpr int white = 0, black = 1, green = 3;
}

// Character cells of the two fonts on this screen.
struct cell_size {
    int w = 8, h = 16;
};
cell_size normal_cell(const workstation& ws);
cell_size small_cell(const workstation& ws);

class pen {
public:
    explicit pen(workstation& ws);
    ~pen();
    pen(const pen&) = delete;
    pen& operator=(const pen&) = delete;

    workstation& screen() { return ws_; }
    // What the workstation goes back to when the pen goes: the settings a
    // program's own drawing entry left, which it remembers as current.
    void restore_to(const drawing_attributes& a) { saved_ = a; }
    const drawing_attributes& saved() const { return saved_; }
    ws_rect whole_screen() const;

    // Limits the strokes that follow to `r` (and the screen); false when
    // nothing of `r` is on the screen.
    bool clip(const ws_rect& r);

    void fill(const ws_rect& r, int colour);
    // A dot or grey pattern (1 sparse to 6 dense) in `colour` over white.
    void pattern(const ws_rect& r, int colour, int density);
    // `thickness` pixels of frame inside r (outside when negative).
    void frame(const ws_rect& r, int colour, int thickness = 1);
    void invert(const ws_rect& r);
    // Dithers r towards white: how disabled things look.
    void grey(const ws_rect& r);
    // A dotted one-pixel outline in exclusive-or (drawn twice it is gone).
    void dotted_outline(const ws_rect& r);

    // Text with its top at y, transparent over what is there.
    void text(int x, int y, std::string_view s, int colour = colours::black, bool small = false);
    int text_width(std::string_view s, bool small = false) const;

private:
    void set_fill(int colour, int interior, int style, int mode);
    workstation& ws_;
    drawing_attributes saved_;
};

}  // namespace host

#pragma once
// The presenter with a real window (SDL2): the frame integer-scaled, the
// mouse and keyboard turned into PC terms, tones as square waves through
// SDL2 audio, the pointer drawn by SDL as a cursor of our own. Closing the
// window is close_requested. While the program works the window is shown
// and its events read once a frame (keep_alive).
#include <cstdint>
#include <memory>
#include <string>

#include "host/display/presenter.h"

namespace host {

class sdl_presenter : public presenter {
public:
    // Opens the window; false from `open` with a reason when SDL cannot.
    // `scale` 0 takes the largest that fits the display; a larger one than
    // fits is lowered, with one line on standard error.
    sdl_presenter(int width, int height, int scale, std::string title);
    ~sdl_presenter() override;
    bool open(std::string* error);
    // Whether the environment names a display (or an SDL video driver) at
    // all, checked before anything is made; false with the reason when not.
    static bool display_named(std::string* error = nullptr);

    void collect_input(std::vector<input_event>& out, bool block) override;
    void collect_input_until(std::vector<input_event>& out, std::uint32_t deadline_ms) override;
    void look_for_input(std::vector<input_event>& out) override;
    void keep_alive(std::vector<input_event>& out) override;
    pointer_reading poll_pointer() override;
    std::uint32_t now_ms() override;
    void wait_ms(std::uint32_t ms) override;
    void frame_changed(const framebuffer& frame) override;
    void play_tone(unsigned frequency_hz, unsigned duration_ticks) override;
    void show_pointer(int shape, bool hidden) override;

private:
    struct impl;
    std::unique_ptr<impl> self_;
};

}  // namespace host

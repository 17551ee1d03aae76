#pragma once
// A private X server (Xvfb) for tests of the real window, and the outside
// tools that act on it: xdotool for the pointer and keys, xwd for
// screenshots of a window, and the window manager's close message.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/display/png_file.h"

namespace e2e {

class x_display {
public:
    // Starts Xvfb on a free display; `available()` false with `why()` when
    // it cannot (Xvfb, xdotool or xwd not installed, or Xvfb did not come up).
    x_display();
    ~x_display();
    x_display(const x_display&) = delete;
    x_display& operator=(const x_display&) = delete;

    bool available() const { return number_ >= 0; }
    const std::string& why() const { return why_; }
    // ":N", for DISPLAY.
    std::string name() const { return ":" + std::to_string(number_); }

    // Runs a tool with DISPLAY set; its standard output, or nothing when it failed.
    std::optional<std::string> tool(const std::vector<std::string>& arguments) const;

    // The id of the first window titled `title`, waiting up to `limit`.
    std::optional<unsigned long> find_window(const std::string& title, std::chrono::milliseconds limit) const;
    // The window's contents as xwd takes them.
    std::optional<host::rgb_image> screenshot(unsigned long window) const;
    // Moves the pointer to (x, y) of the window (window pixels).
    bool move_pointer(unsigned long window, int x, int y) const;
    // What a window manager sends when the user closes the window.
    bool ask_to_close(unsigned long window) const;

private:
    int number_ = -1;
    int pid_ = -1;
    std::string why_;
};

// An X window dump (XWD, 24 or 32 bits a pixel, TrueColor or DirectColor
// masks) as red, green and blue; false when the bytes are not one.
bool decode_xwd(const std::string& bytes, host::rgb_image& image);

// The picture shrunk by `scale`, each output pixel from the top-left of its
// block; false when some block is not one colour throughout.
// `row_scale` (0: the same as `scale`) is the window rows of one frame row.
bool unscale(const host::rgb_image& big, int scale, host::rgb_image& small, int row_scale = 0);

}  // namespace e2e

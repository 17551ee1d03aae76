// A host drop in the real window lands on the screen row it was made on. On
// X11 the window sees no motion while another program drags over it, so the
// pointer is read from the whole screen; on a screen of 200 lines each row
// is two window rows tall, and that reading is divided by both. SDL's drop
// event is pushed into SDL's queue here, where the drag source's drop would
// put it, with the pointer moved over the window by xdotool.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/display/sdl_presenter.h"
#include "tests/e2e/x_display.h"
#include "tests/support/environment.h"

namespace {

using namespace std::chrono_literals;

// The first drop among the window's events, waiting up to a second.
std::optional<host::input_event> next_drop(host::sdl_presenter& window) {
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<host::input_event> events;
        window.collect_input_until(events, window.now_ms() + 50);
        for (host::input_event& e : events)
            if (e.what == host::input_event::kind::files_dropped) return e;
    }
    return std::nullopt;
}

TEST(host_drop_in_the_window, lands_on_the_screen_row_under_the_pointer_at_every_screen_height) {
    e2e::x_display x;
    if (!x.available()) SKIP_FOR_ENVIRONMENT(x.why());
    ::setenv("DISPLAY", x.name().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct case_ {
        int height;         // screen lines (one window row each, or two on 200)
        int window_y, row;  // where the pointer is in the window, and the screen row there
    } cases[] = {{480, 300, 300}, {200, 300, 150}};
    for (const case_& c : cases) {
        SCOPED_TRACE("640 x " + std::to_string(c.height));
        host::sdl_presenter window(640, c.height, 1, "drop rows");
        std::string error;
        ASSERT_TRUE(window.open(&error)) << error;
        std::optional<unsigned long> id = x.find_window("drop rows", 5s);
        ASSERT_TRUE(id);
        ASSERT_TRUE(x.move_pointer(*id, 100, c.window_y));
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup("/tmp/dropped.txt");
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        std::optional<host::input_event> drop = next_drop(window);
        ASSERT_TRUE(drop);
        EXPECT_EQ(drop->paths, std::vector<std::string>{"/tmp/dropped.txt"});
        EXPECT_EQ(drop->x, 100);
        EXPECT_EQ(drop->y, c.row);
    }
}

}  // namespace

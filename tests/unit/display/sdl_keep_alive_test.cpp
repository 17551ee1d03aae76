// While the program is inside a call, the window presenter takes in the
// window system's events once a frame; the services queue them for the
// program's next wait and route nothing meanwhile.
#include <gtest/gtest.h>

#include <SDL.h>

#include "host/display/sdl_presenter.h"
#include "host/window_services/events.h"

namespace host {
namespace {

void add_button(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 120;
    e.button.y = 90;
    ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
}

int events_in_sdl_queue() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(sdl_keep_alive, events_that_come_during_a_call_wait_for_the_program) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    {
        sdl_presenter window(640, 480, 1, "alive");  // not opened: SDL's queue is enough
        event_queue queue(window);
        int routed = 0;
        queue.route_press = [&](const input_event&) {
            ++routed;
            return false;
        };
        add_button(true);
        add_button(false);
        SDL_Delay(40);  // more than a frame since the window was looked at
        queue.keep_alive();
        EXPECT_EQ(events_in_sdl_queue(), 0);  // read from the window system
        EXPECT_EQ(routed, 0);                 // but not handed on yet
        wait_result got = queue.wait_button(1, 1, 1);
        EXPECT_EQ(routed, 1);
        EXPECT_TRUE(got.events & event_bits::button);
        EXPECT_EQ(got.x, 120);
        EXPECT_EQ(got.y, 90);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace host

// Clicks in the window are counted by when the user made them, not by when
// SDL took them from the window system: SDL's own stamp is the moment it
// read the event, which is late when the program was busy. The events go
// through SDL's real queue, the window presenter and the services' queue.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>

#include "host/display/sdl_presenter.h"
#include "host/window_services/events.h"

// Last: it brings in Xlib and its macros.
#include <SDL_syswm.h>

namespace host {
namespace {

class sdl_click_times : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    // One event as SDL hands it over, with the stamp SDL gave it.
    void add(SDL_Event e, std::uint32_t stamp) {
        e.common.timestamp = stamp;
        ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
    }
    // The window system's event, which SDL delivers just before its own.
    void add_native(int type, std::uint32_t native_ms, std::uint32_t stamp) {
        SDL_SysWMmsg& msg = messages_.emplace_back();
        SDL_VERSION(&msg.version);
        msg.subsystem = SDL_SYSWM_X11;
        msg.msg.x11.event.type = type;
        msg.msg.x11.event.xbutton.time = native_ms;
        SDL_Event e{};
        e.type = SDL_SYSWMEVENT;
        e.syswm.msg = &msg;
        add(e, stamp);
    }
    void add_button(bool down, std::uint32_t stamp) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 100;
        e.button.y = 80;
        add(e, stamp);
    }
    // A click: press and release 50 ms apart, read by SDL at `stamp`.
    void add_click(std::optional<std::uint32_t> native_ms, std::uint32_t stamp) {
        if (native_ms) add_native(ButtonPress, *native_ms, stamp);
        add_button(true, stamp);
        if (native_ms) add_native(ButtonRelease, *native_ms + 50, stamp);
        add_button(false, stamp);
    }

    std::deque<SDL_SysWMmsg> messages_;
};

TEST_F(sdl_click_times, clicks_count_by_when_they_were_made) {
    constexpr std::uint32_t late = 0xFFFFFF00u;  // the window system's clock about to wrap
    struct row {
        const char* what;
        std::optional<std::uint32_t> first_native, second_native;
        std::uint32_t first_read, second_read;
        std::uint16_t clicks;
    } rows[] = {
        {"200 ms apart, the second read 700 ms after the first", 20200, 20400, 1000, 1700, 2},
        {"600 ms apart, both read at once", 20200, 20800, 1000, 1000, 1},
        {"200 ms apart across the wrap of the window system's clock", late, late + 200, 1000, 1700, 2},
        {"no window-system times: SDL's stamps, 200 ms apart", std::nullopt, std::nullopt, 1000, 1200, 2},
        {"no window-system times: SDL's stamps, 600 ms apart", std::nullopt, std::nullopt, 1000, 1600, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        sdl_presenter window(640, 480, 1, "clicks");  // not opened: SDL's queue is enough
        event_queue queue(window);
        add_click(r.first_native, r.first_read);
        add_click(r.second_native, r.second_read);
        wait_result got = queue.wait_button(2, 1, 1);
        EXPECT_TRUE(got.events & event_bits::button);
        EXPECT_EQ(got.clicks, r.clicks);
        EXPECT_EQ(got.x, 100);
        EXPECT_EQ(got.y, 80);
    }
}

}  // namespace
}  // namespace host

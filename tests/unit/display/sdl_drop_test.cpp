// Host files dropped on the window: SDL's drop events, as SDL delivers them
// (a begin, one event a path, a complete), become one drop at the pointer,
// which the services' queue hands over only at a wait for messages.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/display/sdl_presenter.h"
#include "host/window_services/events.h"

namespace host {
namespace {

class sdl_drop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    static void add(SDL_Event e) { ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError(); }
    static void add_motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        add(e);
    }
    static void add_drop(SDL_EventType type, const char* path = nullptr) {
        SDL_Event e{};
        e.type = type;
        if (path) {
            // SDL hands over a copy the receiver frees with SDL_free.
            e.drop.file = static_cast<char*>(SDL_malloc(std::strlen(path) + 1));
            std::strcpy(e.drop.file, path);
        }
        add(e);
    }

    struct drop_seen {
        int x, y;
        std::vector<std::string> paths;
    };
    // Waits for messages until the queue has handed over one drop.
    static std::vector<drop_seen> drops_of(sdl_presenter& window) {
        event_queue queue(window);
        return drops_of(queue);
    }
    static std::vector<drop_seen> drops_of(event_queue& queue) {
        std::vector<drop_seen> seen;
        queue.on_files_dropped = [&](int x, int y, const std::vector<std::string>& paths) {
            seen.push_back({x, y, paths});
            ws_message m{};
            m[0] = files_dropped_message;
            queue.post_message(0, m);
            return true;
        };
        // A second at most: a drop the queue lost ends the wait with the timer.
        wait_request request;
        request.events = event_bits::message | event_bits::timer;
        request.timer_ms = 1000;
        wait_result got = queue.wait_multi(request);
        EXPECT_EQ(got.message[0], files_dropped_message);
        return seen;
    }
};

TEST_F(sdl_drop, the_paths_between_begin_and_complete_are_one_drop_at_the_pointer) {
    sdl_presenter window(640, 480, 1, "drops");  // not opened: SDL's queue is enough
    add_motion(300, 200);
    add_drop(SDL_DROPBEGIN);
    add_drop(SDL_DROPFILE, "/home/user/letters/bank.txt");
    add_drop(SDL_DROPFILE, "/home/user/letters/old letters");
    add_drop(SDL_DROPCOMPLETE);
    std::vector<drop_seen> seen = drops_of(window);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 300);
    EXPECT_EQ(seen[0].y, 200);
    EXPECT_EQ(seen[0].paths,
              (std::vector<std::string>{"/home/user/letters/bank.txt", "/home/user/letters/old letters"}));
}

TEST_F(sdl_drop, a_path_without_a_begin_is_a_drop_of_its_own) {
    sdl_presenter window(640, 480, 1, "drops");
    add_motion(40, 60);
    add_drop(SDL_DROPFILE, "/tmp/one.txt");
    std::vector<drop_seen> seen = drops_of(window);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].paths, std::vector<std::string>{"/tmp/one.txt"});
    EXPECT_EQ(seen[0].x, 40);
}

// A loop of the services (a dialog, an alert, the wait for DOSBox) reads
// raw input; a drop made meanwhile is not lost there but kept, and handed
// over at the program's next wait for messages.
TEST_F(sdl_drop, a_drop_made_while_a_loop_of_the_services_reads_input_waits_for_the_next_wait) {
    sdl_presenter window(640, 480, 1, "drops");
    event_queue queue(window);
    add_motion(120, 90);
    add_drop(SDL_DROPFILE, "/tmp/during.txt");
    add_motion(200, 100);
    std::vector<input_event::kind> read;
    while (std::optional<input_event> e = queue.poll_input()) read.push_back(e->what);
    EXPECT_EQ(read,
              (std::vector<input_event::kind>{input_event::kind::pointer_moved, input_event::kind::pointer_moved}));
    std::vector<drop_seen> seen = drops_of(queue);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].paths, std::vector<std::string>{"/tmp/during.txt"});
    EXPECT_EQ(seen[0].x, 120);
    EXPECT_EQ(seen[0].y, 90);
}

}  // namespace
}  // namespace host

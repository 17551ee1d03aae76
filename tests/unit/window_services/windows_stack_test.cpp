// The window manager on a real workstation, event queue and headless
// presenter: what opening, closing, moving and topping draw and announce,
// and what presses on frames turn into.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>

#include "host/display/headless_presenter.h"
#include "host/graphics_services/workstation.h"
#include "host/machine/machine.h"
#include "host/window_services/effects.h"
#include "host/window_services/input_routing.h"
#include "host/window_services/window_manager.h"

namespace host::windows {
namespace {

constexpr std::uint16_t app = 1;

// One screen with the window manager and its press routing, input from a
// session script.
struct desk {
    // The order of these members is the order of construction: the screen needs the memory, the
    // presenter the frame, the queue the presenter, and the manager, the effects and the router
    // build on what stands before them.
    machine m;
    workstation ws{m.memory, screen_mode{640, 480, 16}};
    dump_registry dumps;
    headless_presenter display;
    event_queue events;
    window_manager wm;
    effects fx;
    input_router router;

    explicit desk(const std::string& script = "")
        : display(std::make_unique<std::istringstream>(script), ws.frame(), dumps),
          events(display),
          wm(object_painter{m.memory, ws, m.interrupts, 0}, events),
          fx(object_painter{m.memory, ws, m.interrupts, 0}, events, wm.desk_area()),
          router(wm, fx) {
        display.give_up = [](const std::string& message) { throw std::runtime_error(message); };
        // The lambda keeps the address of this desk, so a desk has to stay where it was built; a
        // copy or a moved desk would still route presses to the old object.
        events.route_press = [this](const input_event& e) { return router.route_press(e); };
        events.set_current_application(app);
        // Window 0 is the desktop. Drawing it at once gives each desk the same starting picture,
        // which the comparisons of whole frames rely on.
        wm.draw_desktop(wm.visible_outline(0));
    }

    int open(const ws_rect& outline, std::uint16_t parts = parts::all) {
        int h = wm.create(app, parts, wm.desk_area());
        EXPECT_GT(h, 0);
        EXPECT_TRUE(wm.open(h, outline));
        return h;
    }

    // Every message waiting in the pipe, oldest first.
    std::vector<ws_message> messages() {
        // Asks for a message while one is pending, so emptying the pipe needs no line from the
        // script. Tests call it after opening their windows to drop the redraws that opening
        // caused.
        std::vector<ws_message> out;
        while (events.pending_messages() > 0) out.push_back(next());
        return out;
    }
    // The next message, taking script lines until one comes.
    ws_message next() {
        wait_request r;
        r.events = event_bits::message;
        return events.wait_multi(r).message;
    }
    std::vector<std::uint8_t> pixels() { return ws.frame().pixels; }
};

// Words 4 to 7 carry the rectangle. The cast reads each as a signed 16-bit number, so 65526 is
// -10, a place left of or above the screen.
ws_rect rect_of(const ws_message& m) {
    return {std::int16_t(m[4]), std::int16_t(m[5]), std::int16_t(m[6]), std::int16_t(m[7])};
}

// The redraw messages of one window must cover `expected` exactly once.
void expect_redraws_cover(const std::vector<ws_message>& messages, int handle, const region& expected) {
    region got;
    for (const ws_message& msg : messages) {
        ASSERT_EQ(msg[0], message_code::redraw);
        if (msg[3] == handle) got.push_back(rect_of(msg));
    }
    // The two differences below cannot see a rectangle sent twice, since both come out empty all
    // the same; the sum of the areas is then too large.
    EXPECT_EQ(area(got), area(expected));
    EXPECT_TRUE(subtract(got, expected).empty()) << "a redraw outside what was uncovered";
    EXPECT_TRUE(subtract(expected, got).empty()) << "an uncovered part left without a redraw";
}

TEST(window_stack, opening_asks_for_the_work_area_and_draws_the_frame) {
    desk d;
    int h = d.open({64, 60, 300, 200});
    auto messages = d.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][3], h);
    words4 work;
    ASSERT_TRUE(d.wm.get(h, attribute::work, work));
    EXPECT_EQ(rect_of(messages[0]), (ws_rect{work[0], work[1], work[2], work[3]}));
    // The border is black (1), the work area cleared white (0) for its program.
    EXPECT_EQ(d.ws.frame().at(64, 100), 1);
    // The right border is the last column of the outline: 64 + 300 - 1 = 363.
    EXPECT_EQ(d.ws.frame().at(363, 100), 1);
    EXPECT_EQ(d.ws.frame().at(work[0] + 5, work[1] + 5), 0);
}

TEST(window_stack, closing_redraws_exactly_what_it_uncovered) {
    const ws_rect lower{32, 40, 300, 220}, upper{200, 120, 300, 200};
    desk after;
    int a = after.open(lower);
    int b = after.open(upper);
    after.messages();
    ASSERT_TRUE(after.wm.close(b));
    auto messages = after.messages();
    ws_rect work = work_of_outline(lower, parts::all, after.wm.metrics());
    // What comes free is the overlap of both windows, but the manager draws the frame itself, so
    // the messages ask for the part inside the lower work area.
    expect_redraws_cover(messages, a, {intersect(work, upper)});

    // The screen is what it would be had the upper window never been there.
    desk only;
    only.open(lower);
    // Work areas are cleared by the manager and no program draws into them here, so the whole
    // frames can be compared.
    EXPECT_TRUE(after.pixels() == only.pixels());
}

TEST(window_stack, topping_uncovers_the_window_and_swaps_the_title_patterns) {
    const ws_rect lower{32, 40, 300, 220}, upper{200, 120, 300, 200};
    desk d;
    int a = d.open(lower);
    int b = d.open(upper);
    d.messages();
    ASSERT_TRUE(d.wm.set(a, attribute::top, {}));
    words4 top;
    d.wm.get(0, attribute::top, top);
    EXPECT_EQ(top[0], a);
    expect_redraws_cover(d.messages(), a, {intersect(work_of_outline(lower, parts::all, d.wm.metrics()), upper)});

    // Opened in the other order, the screen is the same.
    desk other;
    other.open(upper);
    other.open(lower);
    EXPECT_TRUE(d.pixels() == other.pixels());
    (void)b;
}

TEST(window_stack, moving_copies_what_stays_visible_and_redraws_only_what_it_uncovered) {
    const ws_rect lower{32, 40, 300, 220}, upper{200, 120, 300, 200};
    const ws_rect moved{216, 120, 300, 200};
    desk d;
    int a = d.open(lower);
    int b = d.open(upper);
    d.messages();
    d.wm.reset_counters();
    ASSERT_TRUE(d.wm.set(b, attribute::current, {216, 120, 300, 200}));
    words4 now, before;
    d.wm.get(b, attribute::current, now);
    d.wm.get(b, attribute::previous, before);
    EXPECT_EQ((ws_rect{now[0], now[1], now[2], now[3]}), moved);
    EXPECT_EQ((ws_rect{before[0], before[1], before[2], before[3]}), upper);
    // The window moved whole: no redraw of its own work area.
    auto messages = d.messages();
    ws_rect work_a = work_of_outline(lower, parts::all, d.wm.metrics());
    // The move goes 16 pixels to the right, so the left edge passes from 200 to 216 and the strip
    // of columns 200 to 215 comes free, cut to the work area beneath it.
    expect_redraws_cover(messages, a, subtract(region{intersect(work_a, upper)}, moved));
    for (const ws_message& msg : messages) EXPECT_NE(msg[3], b);
    EXPECT_GT(d.wm.drawn().copied_pixels, 0);

    desk fresh;
    fresh.open(lower);
    fresh.open(moved);
    EXPECT_TRUE(d.pixels() == fresh.pixels());
}

// The outline as the four words a window call takes.
static words4 words_of(const ws_rect& r) {
    return {static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y), static_cast<std::int16_t>(r.w),
            static_cast<std::int16_t>(r.h)};
}

TEST(window_stack, sizing_redraws_only_the_work_area_that_comes_into_view) {
    const ws_rect before{64, 60, 300, 200}, grown{64, 60, 360, 240}, shrunk{64, 60, 200, 150};
    desk d;
    int h = d.open(before);
    d.messages();
    const frame_metrics& m = d.wm.metrics();
    // Growing by 60 across and 40 down with the corner fixed adds an L-shaped piece: the new work
    // area less the old one.
    ASSERT_TRUE(d.wm.set(h, attribute::current, words_of(grown)));
    expect_redraws_cover(
        d.messages(), h,
        subtract(region{work_of_outline(grown, parts::all, m)}, work_of_outline(before, parts::all, m)));
    ASSERT_TRUE(d.wm.set(h, attribute::current, words_of(shrunk)));
    EXPECT_TRUE(d.messages().empty()) << "a smaller work area shows nothing new";

    desk fresh;
    fresh.open(shrunk);
    EXPECT_TRUE(d.pixels() == fresh.pixels());
}

TEST(window_stack, visible_rectangles_of_a_covered_window_walk_its_uncovered_work_area) {
    desk d;
    int a = d.open({32, 40, 300, 220});
    d.open({200, 120, 300, 200});
    // This one lies below the first window, which ends at y 260, so it matters for the desktop's
    // list and not for the walk over that window.
    d.open({0, 300, 150, 150});
    region walked;
    words4 r;
    ASSERT_TRUE(d.wm.get(a, attribute::first_visible, r));
    // A rectangle without width or height marks the end of the list. Asking for the first one
    // starts the walk and each further call moves it on, so the order of the calls matters.
    while (r[2] != 0 && r[3] != 0) {
        walked.push_back({r[0], r[1], r[2], r[3]});
        ASSERT_TRUE(d.wm.get(a, attribute::next_visible, r));
    }
    EXPECT_EQ(walked, d.wm.visible_work(a));
    // A covered corner leaves an L, which takes at least two rectangles, so the walk has really
    // used the call for the next one.
    EXPECT_GT(walked.size(), 1u);
    // The desktop's list is the desktop less every window.
    region desktop;
    ASSERT_TRUE(d.wm.get(0, attribute::first_visible, r));
    while (r[2] != 0 && r[3] != 0) {
        desktop.push_back({r[0], r[1], r[2], r[3]});
        d.wm.get(0, attribute::next_visible, r);
    }
    // Visible outlines do not overlap, so their areas and that of the free desktop add up to the
    // desk area exactly.
    long long windows_area = 0;
    for (int h : d.wm.stack()) windows_area += area(d.wm.visible_outline(h));
    EXPECT_EQ(area(desktop) + windows_area, d.wm.desk_area().area());
}

TEST(window_stack, a_program_that_ends_leaves_no_window) {
    desk d;
    d.open({32, 40, 300, 220});
    // Opened between two windows of the program that ends, so the removal has to take one from
    // below it and one from above.
    int other = d.wm.create(2, parts::all, d.wm.desk_area());
    d.wm.open(other, {100, 200, 300, 200});
    d.open({200, 120, 300, 200});
    d.wm.remove_owner(app);
    ASSERT_EQ(d.wm.stack(), std::vector<int>{other});
    EXPECT_EQ(d.wm.record(1), nullptr);
    EXPECT_EQ(d.wm.top(), other);

    desk fresh;
    int h = fresh.wm.create(2, parts::all, fresh.wm.desk_area());
    fresh.wm.open(h, {100, 200, 300, 200});
    EXPECT_TRUE(d.pixels() == fresh.pixels());
}

TEST(window_stack, handles_run_out_and_come_back) {
    desk d;
    std::vector<int> handles;
    for (int i = 0; i < window_manager::max_windows; ++i) handles.push_back(d.wm.create(app, parts::all, {}));
    // A result of -1 reports that no handle is left. Once one is given back it is the only free
    // one, so the next creation must return that very handle.
    EXPECT_EQ(d.wm.create(app, parts::all, {}), -1);
    EXPECT_TRUE(d.wm.remove(handles[3]));
    EXPECT_EQ(d.wm.create(app, parts::all, {}), handles[3]);
    words4 w;
    EXPECT_FALSE(d.wm.get(99, attribute::work, w));
    EXPECT_FALSE(d.wm.set(handles[0], 99, {}));
}

// ---------------------------------------------------------------- presses

struct press_case {
    const char* name;
    frame_part part;
    std::uint16_t code;
    int action;
};

TEST(frame_presses, each_part_sends_its_message) {
    const ws_rect outline{64, 60, 400, 300};
    const press_case cases[] = {
        {"close box", frame_part::close, message_code::closed, 0},
        {"full box", frame_part::full, message_code::full, 0},
        {"up arrow", frame_part::up_arrow, message_code::arrowed, arrow_action::line_up},
        {"down arrow", frame_part::down_arrow, message_code::arrowed, arrow_action::line_down},
        {"left arrow", frame_part::left_arrow, message_code::arrowed, arrow_action::column_left},
        {"right arrow", frame_part::right_arrow, message_code::arrowed, arrow_action::column_right},
    };
    for (const press_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script has to be written before the desk that plays it exists, so the places to
        // click are worked out with the metrics of another desk of the same screen.
        desk probe;
        frame_layout f = layout_frame(outline, parts::all, probe.wm.metrics());
        // The last branch takes whatever is left as the right arrow: a part added to the table
        // needs a branch of its own here, or the click goes to the wrong place.
        ws_rect box = c.part == frame_part::close        ? f.close_box
                      : c.part == frame_part::full       ? f.full_box
                      : c.part == frame_part::up_arrow   ? f.up_arrow
                      : c.part == frame_part::down_arrow ? f.down_arrow
                      : c.part == frame_part::left_arrow ? f.left_arrow
                                                         : f.right_arrow;
        std::ostringstream script;
        script << "click " << box.x + box.w / 2 << " " << box.y + box.h / 2 << "\n";
        desk d(script.str());
        int h = d.open(outline);
        d.messages();
        ws_message m = d.next();
        EXPECT_EQ(m[0], c.code);
        EXPECT_EQ(m[3], h);
        EXPECT_EQ(m[4], c.action);
    }
}

TEST(frame_presses, a_track_pages_towards_the_press) {
    const ws_rect outline{64, 60, 400, 300};
    desk probe;
    frame_layout f = layout_frame(outline, parts::all, probe.wm.metrics());
    // With the thumbs in the middle, the track pages on either side.
    slider_values s{200, 200, 500, 500};
    // Worked out for the slider values that the window is given further down; the two must agree,
    // or the clicks could miss the free track beside the thumbs.
    ws_rect v = thumb_rect(f.vertical_track, true, s.v_size, s.v_position, probe.wm.metrics());
    ws_rect hz = thumb_rect(f.horizontal_track, false, s.h_size, s.h_position, probe.wm.metrics());
    struct track_case {
        int x, y, action;
    };
    const track_case cases[] = {
        {v.x + v.w / 2, v.y - 3, arrow_action::page_up},
        {v.x + v.w / 2, v.bottom() + 2, arrow_action::page_down},
        {hz.x - 3, hz.y + hz.h / 2, arrow_action::page_left},
        {hz.right() + 2, hz.y + hz.h / 2, arrow_action::page_right},
    };
    std::ostringstream script;
    for (const track_case& c : cases) script << "click " << c.x << " " << c.y << "\n";
    desk d(script.str());
    int h = d.open(outline);
    for (auto [code, value] : {std::pair{attribute::horizontal_size, 200},
                               {attribute::vertical_size, 200},
                               {attribute::horizontal_position, 500},
                               {attribute::vertical_position, 500}})
        ASSERT_TRUE(d.wm.set(h, code, {std::int16_t(value), 0, 0, 0}));
    d.messages();
    // Each wait plays one click. The services send a message and leave the sliders alone, so the
    // places stay right for all four.
    for (const track_case& c : cases) {
        ws_message m = d.next();
        EXPECT_EQ(m[0], message_code::arrowed);
        EXPECT_EQ(m[4], c.action) << c.x << "," << c.y;
    }
}

// A slider value draws only the old and the new thumb; the frame then looks
// as a whole redraw draws it, also where another window covers the track.
TEST(frame_presses, new_slider_values_leave_the_frame_as_a_whole_redraw_draws_it) {
    desk d;
    const ws_rect outline{64, 60, 400, 300};
    int h = d.open(outline);
    d.open({380, 200, 200, 120});  // over the lower part of the vertical track
    d.messages();
    // Each step starts from the state the last one left, so the order is part of the test: moves
    // by 10 where the old and the new thumb overlap, a jump from 10 to 990, a size of -1 for the
    // default and 1000 for a full track.
    const std::pair<int, int> steps[] = {
        {attribute::vertical_size, 100},       {attribute::vertical_position, 0},
        {attribute::vertical_position, 10},    {attribute::vertical_position, 990},
        {attribute::vertical_size, 600},       {attribute::vertical_size, -1},
        {attribute::horizontal_size, 300},     {attribute::horizontal_position, 500},
        {attribute::horizontal_position, 510}, {attribute::horizontal_size, 1000},
        {attribute::vertical_position, 400},
    };
    const ws_rect screen{0, 0, 640, 480};
    for (auto [code, value] : steps) {
        ASSERT_TRUE(d.wm.set(h, code, {std::int16_t(value), 0, 0, 0}));
        auto drawn = d.pixels();
        d.wm.redraw_area(screen);
        d.messages();
        EXPECT_TRUE(d.pixels() == drawn) << "attribute " << code << " = " << value;
    }
}

TEST(frame_presses, dragging_the_title_bar_sends_the_new_outline_and_leaves_no_trace) {
    const ws_rect outline{64, 60, 400, 300};
    // From the middle of the title bar, 40 right and 24 down.
    desk d("drag 264 69 304 93\n");
    int h = d.open(outline);
    d.messages();
    auto before = d.pixels();
    ws_message m = d.next();
    EXPECT_EQ(m[0], message_code::moved);
    EXPECT_EQ(m[3], h);
    EXPECT_EQ(rect_of(m), (ws_rect{104, 84, 400, 300}));
    // The dotted outline is gone and the window has not moved by itself.
    EXPECT_TRUE(d.pixels() == before);
    EXPECT_EQ(d.wm.record(h)->current, outline);
}

TEST(frame_presses, a_title_bar_never_goes_under_the_menu_bar) {
    // Followed freely, the drag of 67 pixels up would put the top edge at 60 - 67 = -7; the
    // outline sent stops at the top of the desk area instead.
    desk d("drag 264 69 264 2\n");
    d.open({64, 60, 400, 300});
    d.messages();
    ws_message m = d.next();
    EXPECT_EQ(m[0], message_code::moved);
    EXPECT_EQ(rect_of(m).y, d.wm.desk_area().y);
}

TEST(frame_presses, the_size_box_sends_the_new_size_within_the_limits) {
    const ws_rect outline{64, 60, 400, 300};
    desk probe;
    frame_layout f = layout_frame(outline, parts::all, probe.wm.metrics());
    int sx = f.size_box.x + 9, sy = f.size_box.y + 9;
    std::ostringstream script;
    // The size changes by the way the pointer goes, not by where in the box it was pressed: 400 -
    // 100 = 300 and 300 + 40 = 340. The window itself keeps its size, so the second drag finds the
    // box at the same place.
    script << "drag " << sx << " " << sy << " " << sx - 100 << " " << sy + 40 << "\n"
           << "drag " << sx << " " << sy << " 0 0\n";  // far past the smallest size, up and left
    desk d(script.str());
    int h = d.open(outline);
    d.messages();
    ws_message m = d.next();
    EXPECT_EQ(m[0], message_code::sized);
    EXPECT_EQ(rect_of(m), (ws_rect{64, 60, 300, 340}));
    m = d.next();
    EXPECT_EQ(rect_of(m).w, minimum_width(parts::all, d.wm.metrics()));
    EXPECT_EQ(rect_of(m).h, minimum_height(parts::all, d.wm.metrics()));
    (void)h;
}

TEST(frame_presses, dragging_a_thumb_sends_its_new_position) {
    const ws_rect outline{64, 60, 400, 300};
    desk probe;
    frame_layout f = layout_frame(outline, parts::all, probe.wm.metrics());
    ws_rect thumb = thumb_rect(f.vertical_track, true, 200, 0, probe.wm.metrics());
    int room = f.vertical_track.h - thumb.h;
    int x = thumb.x + 5, y = thumb.y + 5;
    std::ostringstream script;
    // Half the room lands near position 500. The second drag starts at the same spot, since the
    // thumb stays at 0 until a program sets it, and ends 30 pixels to the side and far below the
    // track.
    script << "drag " << x << " " << y << " " << x << " " << y + room / 2 << "\n"
           << "drag " << x << " " << y << " " << x + 30 << " " << y + 900 << "\n";
    desk d(script.str());
    int h = d.open(outline);
    d.wm.set(h, attribute::vertical_size, {200, 0, 0, 0});
    d.messages();
    ws_message m = d.next();
    EXPECT_EQ(m[0], message_code::vertical_slid);
    // One pixel of travel is worth 1000 / room, and halving an odd room loses half a pixel; the
    // allowance covers that.
    EXPECT_NEAR(m[4], 500, 1000 / room + 1);
    // Beyond the end of the track the thumb stops at 1000.
    m = d.next();
    EXPECT_EQ(m[4], 1000);
}

TEST(frame_presses, a_lower_window_is_topped_and_the_top_work_area_is_the_programs) {
    const ws_rect lower{32, 40, 300, 220}, upper{200, 120, 300, 200};
    // The first click falls on the part of the lower window left of x 200, where the upper one
    // begins; the second falls inside the upper one.
    desk d("click 100 150\nclick 350 250\n");
    int a = d.open(lower);
    d.open(upper);
    d.messages();
    ws_message m = d.next();
    EXPECT_EQ(m[0], message_code::topped);
    EXPECT_EQ(m[3], a);
    // The services top nothing themselves: the program decides.
    EXPECT_NE(d.wm.top(), a);
    wait_request r;
    // Waiting for both kinds shows that the press came as a button alone: a message would appear
    // in the events of the result.
    r.events = event_bits::button | event_bits::message;
    r.clicks = 1;
    wait_result got = d.events.wait_multi(r);
    EXPECT_EQ(got.events, event_bits::button);
    EXPECT_EQ(got.x, 350);
    EXPECT_EQ(got.y, 250);
}

// ---------------------------------------------------------------- effects

TEST(effects, rubber_band_follows_the_pointer_and_leaves_the_screen_as_it_was) {
    desk d("drag 100 100 150 130\ndrag 300 300 200 200\n");
    d.open({400, 200, 200, 200});
    d.messages();
    auto before = d.pixels();
    wait_request r;
    r.events = event_bits::button;
    r.clicks = 1;
    d.events.wait_multi(r);
    // Both end pixels count: 150 - 100 + 1 = 51 and 130 - 100 + 1 = 31.
    EXPECT_EQ(d.fx.rubber_band(100, 100, 6, 6), (std::pair{51, 31}));
    EXPECT_TRUE(d.pixels() == before);
    // Dragged up and left, it spans the press point and the pointer: its
    // sizes come back negative.
    d.events.wait_multi(r);
    // 200 - 300 is -100, and counting the end pixel makes it -101.
    EXPECT_EQ(d.fx.rubber_band(300, 300, 6, 6), (std::pair{-101, -101}));
    EXPECT_TRUE(d.pixels() == before);
}

TEST(effects, grow_and_shrink_leave_the_screen_as_it_was) {
    desk d;
    d.open({300, 200, 200, 150});
    d.messages();
    auto before = d.pixels();
    d.fx.grow({10, 30, 32, 32}, {100, 100, 400, 300});
    EXPECT_TRUE(d.pixels() == before);
    d.fx.shrink({100, 100, 400, 300}, {10, 30, 32, 32});
    EXPECT_TRUE(d.pixels() == before);
}

TEST(effects, hides_and_shows_of_the_pointer_are_counted) {
    desk d;
    d.fx.pointer_shape(2);
    EXPECT_EQ(d.events.pointer_shape(), 2);
    // 256 hides and 257 shows. Two hides need two shows: after the first show the pointer is still
    // hidden.
    d.fx.pointer_shape(256);
    d.fx.pointer_shape(256);
    d.fx.pointer_shape(257);
    EXPECT_TRUE(d.events.pointer_hidden());
    d.fx.pointer_shape(257);
    EXPECT_FALSE(d.events.pointer_hidden());
    // An extra show does not bank a hide.
    d.fx.pointer_shape(257);
    // Had the extra show been counted, this hide would merely cancel it and the pointer would stay
    // visible.
    d.fx.pointer_shape(256);
    EXPECT_TRUE(d.events.pointer_hidden());
    d.fx.pointer_shape(0);
    EXPECT_EQ(d.events.pointer_shape(), 0);
}

}  // namespace
}  // namespace host::windows

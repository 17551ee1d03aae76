// The window manager's visible-rectangle lists and redraws against plain
// full-screen work on the same screen, measured in the same run; the ratios
// are printed last, with the share of the screen a 16-pixel move redraws.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "bench/ratio_report.h"
#include "host/display/headless_presenter.h"
#include "host/graphics_services/workstation.h"
#include "host/machine/machine.h"
#include "host/window_services/events.h"
#include "host/window_services/objects.h"
#include "host/window_services/window_manager.h"

namespace {

using host::windows::ws_rect;
namespace obj = host::objects;

constexpr std::uint16_t app = 1;
constexpr host::far_address scene = host::make_far(0x3000, 0);

// A screen with four overlapping windows of all parts and a desktop tree
// of 48 boxes with frames and patterns.
struct desk {
    host::machine m;
    host::workstation ws{m.memory, {640, 480, 16}};
    host::dump_registry dumps;
    host::headless_presenter display{std::make_unique<std::istringstream>(""), ws.frame(), dumps};
    host::event_queue events{display};
    host::windows::window_manager wm{host::object_painter{m.memory, ws, m.interrupts, 0}, events};
    int handles[4] = {};

    desk() {
        auto put = [&](int n, std::uint16_t type, std::uint32_t spec, int x, int y, int w, int h) {
            obj::write_object(
                m.memory, scene, n,
                {-1, -1, -1, type, 0, 0, spec, std::int16_t(x), std::int16_t(y), std::int16_t(w), std::int16_t(h)});
            if (n > 0) obj::add(m.memory, scene, 0, n);
        };
        put(0, obj::type_root, obj::box::make(3, 4, 1, 1, 0), 0, 0, 640, 480);
        for (int i = 0; i < 48; ++i)
            put(1 + i, obj::type_box, obj::box::make(1 + i % 7, 1 + i % 7, 1, 1, 1), 20 + (i % 8) * 76,
                40 + (i / 8) * 72, 64, 60);
        wm.set(0, host::windows::attribute::desktop_tree,
               {std::int16_t(host::far_offset(scene)), std::int16_t(host::far_segment(scene)), 0, 0}, app);
        const ws_rect outlines[4] = {
            {40, 40, 320, 240}, {160, 100, 320, 240}, {280, 160, 320, 240}, {100, 220, 400, 220}};
        for (int i = 0; i < 4; ++i) {
            handles[i] = wm.create(app, 0xFFFF, wm.desk_area());
            wm.open(handles[i], outlines[i]);
        }
        events.drop_messages_for(app);
    }
};

desk& the_desk() {
    static desk d;
    return d;
}

// Every window's list, walked as a program walks it (11, then 12 until empty).
void visible_rectangles_of_four_windows(benchmark::State& state) {
    desk& d = the_desk();
    for (auto _ : state) {
        int count = 0;
        for (int h : d.handles) {
            host::windows::words4 w{};
            d.wm.get(h, host::windows::attribute::first_visible, w);
            while (w[2] > 0 && w[3] > 0) {
                ++count;
                d.wm.get(h, host::windows::attribute::next_visible, w);
            }
        }
        benchmark::DoNotOptimize(count);
    }
}

// The scene drawn through the visible rectangles of the desktop and of
// every window, as a full redraw of the screen through them draws it.
void scene_through_visible_rectangles(benchmark::State& state) {
    desk& d = the_desk();
    host::object_painter painter{d.m.memory, d.ws, d.m.interrupts, 0};
    for (auto _ : state) {
        for (const ws_rect& r : d.wm.visible_outline(0)) obj::draw_objects(painter, scene, 0, 1, r);
        for (int h : d.handles)
            for (const ws_rect& r : d.wm.visible_outline(h)) obj::draw_objects(painter, scene, 0, 1, r);
        benchmark::DoNotOptimize(d.ws.frame().pixels.data());
    }
}

// The peer: the same scene drawn once over the whole screen.
void scene_over_the_whole_screen(benchmark::State& state) {
    desk& d = the_desk();
    host::object_painter painter{d.m.memory, d.ws, d.m.interrupts, 0};
    for (auto _ : state) {
        obj::draw_objects(painter, scene, 0, 1, {0, 0, 640, 480});
        benchmark::DoNotOptimize(d.ws.frame().pixels.data());
    }
}

// The whole screen given back (what a dialog's release does): frames,
// desktop and the cleared work areas with their redraw messages.
void redraw_of_the_whole_screen(benchmark::State& state) {
    desk& d = the_desk();
    for (auto _ : state) {
        d.wm.redraw_area({0, 0, 640, 480});
        d.events.drop_messages_for(app);
    }
}

// Moving the top window 16 pixels right and back: what stays visible is
// copied, the rest drawn.
long long moved_pixels = 0, move_count = 0;
void move_top_window_by_16(benchmark::State& state) {
    desk& d = the_desk();
    int top = d.handles[3];
    const ws_rect* current = &d.wm.record(top)->current;
    d.wm.reset_counters();
    long long moves = 0;
    for (auto _ : state) {
        ws_rect r = *current;
        int dx = (moves & 1) ? -16 : 16;
        d.wm.set(top, host::windows::attribute::current,
                 {std::int16_t(r.x + dx), std::int16_t(r.y), std::int16_t(r.w), std::int16_t(r.h)});
        d.events.drop_messages_for(app);
        ++moves;
    }
    const auto& c = d.wm.drawn();
    moved_pixels = c.frame_pixels + c.desktop_pixels + c.redraw_pixels;
    move_count = moves;
}

void full_screen_fill(benchmark::State& state) {
    desk& d = the_desk();
    for (auto _ : state) {
        d.ws.attributes().fill_colour = d.ws.attributes().fill_colour == 1 ? 3 : 1;
        d.ws.fill_rectangle({0, 0, 639, 479});
        benchmark::DoNotOptimize(d.ws.frame().pixels.data());
    }
}

BENCHMARK(visible_rectangles_of_four_windows);
BENCHMARK(scene_through_visible_rectangles);
BENCHMARK(scene_over_the_whole_screen);
BENCHMARK(redraw_of_the_whole_screen);
BENCHMARK(move_top_window_by_16);
BENCHMARK(full_screen_fill);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("visible_rectangles_of_four_windows", "full_screen_fill", 36);
    reporter.print_ratio("scene_through_visible_rectangles", "scene_over_the_whole_screen", 36);
    reporter.print_ratio("redraw_of_the_whole_screen", "full_screen_fill", 36);
    reporter.print_ratio("move_top_window_by_16", "full_screen_fill", 36);
    if (move_count > 0)
        std::printf("%-36s %6.3f of the screen's pixels drawn per move\n", "move_top_window_by_16",
                    double(moved_pixels) / double(move_count) / (640.0 * 480.0));
    benchmark::Shutdown();
}

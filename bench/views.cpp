// Directory windows in the running shell, from the call to the frame being
// complete: opening a folder of 400 entries in each view, a one-row scroll
// and a page scroll, against their peer measured in the same run, a full
// redraw of the same window; and one step of a drag of 60 selected objects
// (their outlines drawn and taken away again, the target under the pointer
// looked up); and one redraw of a copy's progress (its counts and bar). The
// ratios are printed last, and each action's time as a share of a 16.7 ms
// frame.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/ratio_report.h"
#include "config/desktop_icons.h"
#include "config/icon_file.h"
#include "dirs/dirs.h"
#include "dragdrop/drag.h"
#include "dragdrop/drag_storage.h"
#include "dragdrop/hit_test.h"
#include "fileops/operation_progress.h"
#include "frame/frame_storage.h"
#include "host/boot/boot.h"
#include "host/disk_system/disk_system.h"
#include "host/display/headless_presenter.h"
#include "host/graphics_services/wire_decoder.h"
#include "host/window_services/resource_files.h"
#include "host/window_services/window_services.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"
#include "shell/data_segment.h"
#include "tools/icon_compiler/built_icon_files.h"
#include "windows/screen_tree.h"
#include "windows/views.h"
#include "windows/window_life.h"

namespace {

constexpr int entry_count = 400;
const rect outline{32, 40, 560, 400};

host::window_services* services = nullptr;
desk_window* window = nullptr;

// Messages the shell posts to itself would pile up with nobody reading them.
void drop_posted_redraws() { services->events().drop_messages_for(std::uint16_t(ws_lists().application_id)); }

rect work_area() {
    rect r;
    ws_window_get_rect(window->handle, 4, r);
    return r;
}

void show_view(std::uint16_t view) {
    set_view(view, 0);
    window->first_column = window->first_row = 0;
    set_current_window(window->handle, 1);
    redraw_area(window->handle, work_area());
}

void open_folder(benchmark::State& state, std::uint16_t view) {
    show_view(view);
    for (auto _ : state) {
        show_path_in_window(window, 0, 'C', "MANY", "*", "*");
        redraw_area(window->handle, work_area());
        drop_posted_redraws();
    }
    state.counters["entries"] = window->folder ? window->folder->count : 0;
}
void open_folder_of_icons(benchmark::State& s) { open_folder(s, 0); }
void open_folder_of_lines(benchmark::State& s) { open_folder(s, 1); }

// Alternates between two scroll positions `step` rows apart.
void scroll(benchmark::State& state, std::uint16_t view, bool page) {
    show_view(view);
    bool down = true;
    for (auto _ : state) {
        arrow_action(window->handle, down ? (page ? 1 : 3) : (page ? 0 : 2));
        down = !down;
    }
}
void one_row_scroll_of_icons(benchmark::State& s) { scroll(s, 0, false); }
void one_row_scroll_of_lines(benchmark::State& s) { scroll(s, 1, false); }
void page_scroll_of_icons(benchmark::State& s) { scroll(s, 0, true); }
void page_scroll_of_lines(benchmark::State& s) { scroll(s, 1, true); }

// The peer: the same window rebuilt and drawn whole.
void full_redraw(benchmark::State& state, std::uint16_t view) {
    show_view(view);
    for (auto _ : state) {
        rect w = work_area();
        build_window_objects(window, w.x, w.y, w.w, w.h);
        redraw_area(window->handle, w);
    }
}
void full_redraw_of_icons(benchmark::State& s) { full_redraw(s, 0); }
void full_redraw_of_lines(benchmark::State& s) { full_redraw(s, 1); }

// One step of the drag loop for the most objects a drag draws: every
// outline drawn in exclusive or, then drawn again to take it away (what the
// loop does around each wait for the pointer), and the window and object
// under the pointer found. The outlines lie in a grid over the window.
void drag_step(benchmark::State& state, std::uint16_t view) {
    show_view(view);
    const rect w = work_area();
    std::int16_t* points = drag_points();
    for (int i = 0; i < drag_point_limit; ++i) {
        points[2 * i] = std::int16_t(w.x + (i % 6) * 90);
        points[2 * i + 1] = std::int16_t(w.y + (i / 6) * 36);
    }
    rect box;
    points_bounds(drag_point_limit, points, box);
    points_shift(drag_point_limit, box.x, box.y, points);
    std::int16_t template_count = 0;
    const std::int16_t* outline = drag_outline_of(window->root, template_count);
    gs_clip_rect(metrics().screen_rect);
    gs_set_mode_color(0, 3, 1);
    std::int16_t dx = 0;
    for (auto _ : state) {
        dx = std::int16_t(dx ^ 3);  // the pointer moved: the outlines go elsewhere
        draw_outlines(std::int16_t(box.x + dx), box.y, template_count, outline, drag_point_limit, points);
        draw_outlines(std::int16_t(box.x + dx), box.y, template_count, outline, drag_point_limit, points);
        const std::int16_t x = std::int16_t(w.x + 100 + dx), y = std::int16_t(w.y + 50);
        const std::int16_t found = ws_window_find(x, y);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(find_object_at(screen_tree(), window->root, x, y));
    }
    state.counters["outlines"] = drag_point_limit;
}
void drag_step_of_60_icons(benchmark::State& s) { drag_step(s, 0); }
void drag_step_of_60_lines(benchmark::State& s) { drag_step(s, 1); }

// One redraw of a copy's progress dialog as the engine makes it, at most
// once a tick of the clock while it works: both counts and the bar, a file
// done since the last.
void progress_redraw(benchmark::State& state) {
    const far_address tree = resource_trees()[9];
    progress_clear_bar(tree);
    dialog_open(tree);
    std::uint32_t files = 1000000, folders = 1000;
    progress_begin(tree, files, folders, 0x7FFFFFFF);
    for (auto _ : state) {
        progress_file_done(files, 2000);
        progress_draw();
    }
    progress_end();
    dialog_close(tree);
    drop_posted_redraws();
}

BENCHMARK(open_folder_of_icons);
BENCHMARK(open_folder_of_lines);
BENCHMARK(one_row_scroll_of_icons);
BENCHMARK(one_row_scroll_of_lines);
BENCHMARK(page_scroll_of_icons);
BENCHMARK(page_scroll_of_lines);
BENCHMARK(full_redraw_of_icons);
BENCHMARK(full_redraw_of_lines);
BENCHMARK(drag_step_of_60_icons);
BENCHMARK(drag_step_of_60_lines);
BENCHMARK(progress_redraw);

// The shell as far as its windows need, one window open on C:\MANY.
bool start_shell() {
    ws_register();
    ws_screen screen;
    gs_open_workstation(ws_screen_info(screen));
    gs_setup_screen();
    frame_storage& s = frame_data();
    ws_window_get_rect(0, 4, s.desk_work_area);
    ws_window_calc(1, 0xFFFF, s.desk_work_area, s.max_work_area);
    for (std::int16_t i = 0; i < resource_tree_count; ++i) s.resource_trees[i] = ws_resource_item(0, i);
    if (!icon_load()) return false;
    desktop_grid_setup();
    windows_init();
    directory_model_init();
    set_current_window(0, 0);
    window = window_alloc(0);
    if (!window) return false;
    ws_window_open(window->handle, outline);
    window_to_top(window);
    show_folder(window, 1, 0, 'C', "MANY", "*", "*", outline);
    drop_posted_redraws();
    return window->folder && window->folder->count == entry_count;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args = bench::with_repeated_runs(argc, argv, 9);
    int arg_count = int(args.size()) - 1;
    benchmark::Initialize(&arg_count, args.data());
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("korvane-bench-views-" + std::to_string(::getpid()));
    fs::create_directories(root / "MANY");
    fs::create_directories(root / "KORVANE");
    for (int i = 0; i < entry_count; ++i)
        std::ofstream(root / "MANY" / ("FILE" + std::to_string(i) + (i % 3 ? ".TXT" : ".COM")))
            << std::string(std::size_t(i), 'x');
    // A folder changed within the host's timestamp tick is read afresh each
    // time; opening it again is measured once it has settled.
    ::sleep(2);
    auto icons = host::built_icon_file_high();
    std::ofstream(root / "KORVANE" / "KORVHI.ICN", std::ios::binary)
        .write(reinterpret_cast<const char*>(icons.data()), std::streamsize(icons.size()));

    host::machine machine;
    host::machine_scope scope(machine);
    machine.environment = {{"PATH", "C:\\KORVANE"}};
    host::disk_system dos(machine, {{'C', root, false, ""}});
    dos.set_console_echo(false);
    dos.install();
    host::graphics_services graphics(machine.memory, {640, 480, 16});
    host::dump_registry dumps;
    host::headless_presenter display(std::make_unique<std::istringstream>(""), graphics.screen().frame(), dumps);
    host::window_services ws(machine, graphics.screen(), display, dumps);
    services = &ws;
    if (ws.resources().load(machine, host::built_resource_file(), {8, 16})) return 1;
    machine.interrupts.set_vector(0xEF, machine.interrupts.install_native(
                                            [&](host::registers& r) {
                                                if (r.cx == 0x473)
                                                    graphics.handle_trap(r);
                                                else if (r.cx == 200)
                                                    ws.handle_trap(r);
                                            },
                                            host::services_entry_bytes));

    bench::ratio_reporter reporter;
    bool started = false;
    machine.run_program(
        [&](std::uint16_t psp) {
            if (data_segment_start(std::uint16_t(psp + 0x10))) {
                machine.arena.resize(machine.current_psp(), data_segment_block_paragraphs());
                started = start_shell();
                if (started) benchmark::RunSpecifiedBenchmarks(&reporter);
            }
            machine.end_program(0);
        },
        "");
    fs::remove_all(root);
    if (!started) {
        std::fprintf(stderr, "the shell could not open a window on C:\\MANY\n");
        return 1;
    }

    reporter.print_ratio("one_row_scroll_of_icons", "full_redraw_of_icons");
    reporter.print_ratio("one_row_scroll_of_lines", "full_redraw_of_lines");
    reporter.print_ratio("page_scroll_of_icons", "full_redraw_of_icons");
    reporter.print_ratio("page_scroll_of_lines", "full_redraw_of_lines");
    reporter.print_ratio("drag_step_of_60_icons", "full_redraw_of_icons");
    reporter.print_ratio("drag_step_of_60_lines", "full_redraw_of_lines");
    for (const auto& [name, ns] : reporter.nanoseconds)
        std::printf("%-28s %9.5f of a 16.7 ms frame\n", name.c_str(), ns / 16.7e6);
    benchmark::Shutdown();
    return 0;
}

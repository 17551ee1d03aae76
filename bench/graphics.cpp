// Drawing speed of the screen workstation against plain byte moves of the
// same framebuffer, measured in the same run; the ratios are printed last.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio_report.h"
#include "host/graphics_services/workstation.h"

namespace {

host::real_memory& memory() {
    static host::real_memory m;
    return m;
}

host::workstation& screen() {
    static host::workstation ws(memory(), {});
    return ws;
}

void full_screen_fill(benchmark::State& state) {
    host::workstation& ws = screen();
    ws.attributes() = {};
    for (auto _ : state) {
        ws.attributes().fill_colour = ws.attributes().fill_colour == 1 ? 3 : 1;
        ws.fill_rectangle({0, 0, 639, 479});
        benchmark::DoNotOptimize(ws.frame().pixels.data());
    }
}

// The desktop's half-tone and a brick pattern over the whole screen, in
// replace mode and in transparent mode (which reads every pixel it keeps).
void patterned_fill(benchmark::State& state, int style, int mode) {
    host::workstation& ws = screen();
    ws.attributes() = {};
    ws.attributes().fill_interior = 2;
    ws.attributes().fill_style = style;
    ws.attributes().write_mode = mode;
    for (auto _ : state) {
        ws.attributes().fill_colour = ws.attributes().fill_colour == 1 ? 3 : 1;
        ws.fill_rectangle({0, 0, 639, 479});
        benchmark::DoNotOptimize(ws.frame().pixels.data());
    }
}
void patterned_screen_fill(benchmark::State& state) { patterned_fill(state, 4, 1); }
void brick_screen_fill_transparent(benchmark::State& state) { patterned_fill(state, 9, 2); }

void memset_of_the_frame(benchmark::State& state) {
    std::vector<std::uint8_t>& pixels = screen().frame().pixels;
    std::uint8_t value = 1;
    for (auto _ : state) {
        value ^= 2;
        std::memset(pixels.data(), value, pixels.size());
        benchmark::DoNotOptimize(pixels.data());
    }
}

// 80 x 30 characters of the normal font fill the 640 x 480 screen.
void text_80_by_30(benchmark::State& state) {
    host::workstation& ws = screen();
    ws.attributes() = {};
    std::vector<std::uint16_t> line(80);
    for (int i = 0; i < 80; ++i) line[i] = std::uint16_t(32 + (i * 7) % 95);
    for (auto _ : state) {
        for (int row = 1; row <= 30; ++row) ws.text({0, row * 16}, line);
        benchmark::DoNotOptimize(ws.frame().pixels.data());
    }
}

// Raster copies on the screen, each against a plain move of the same bytes
// of the same framebuffer: the whole screen one line up (scrolling, rows
// overlap), the top half onto the bottom half, and the same half with the
// exclusive-or logic operation.
void copy_screen_one_line_up(benchmark::State& state) {
    host::workstation& ws = screen();
    ws.attributes() = {};
    for (auto _ : state) {
        ws.copy_raster(3, host::raster_view{}, {0, 1, 639, 479}, host::raster_view{}, {0, 0, 639, 478});
        benchmark::DoNotOptimize(ws.frame().pixels.data());
    }
}

void memmove_one_line_up(benchmark::State& state) {
    std::vector<std::uint8_t>& pixels = screen().frame().pixels;
    for (auto _ : state) {
        std::memmove(pixels.data(), pixels.data() + 640, pixels.size() - 640);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void copy_top_half_down(benchmark::State& state) {
    host::workstation& ws = screen();
    ws.attributes() = {};
    for (auto _ : state) {
        ws.copy_raster(3, host::raster_view{}, {0, 0, 639, 239}, host::raster_view{}, {0, 240, 639, 479});
        benchmark::DoNotOptimize(ws.frame().pixels.data());
    }
}

void exclusive_or_top_half_down(benchmark::State& state) {
    host::workstation& ws = screen();
    ws.attributes() = {};
    for (auto _ : state) {
        ws.copy_raster(6, host::raster_view{}, {0, 0, 639, 239}, host::raster_view{}, {0, 240, 639, 479});
        benchmark::DoNotOptimize(ws.frame().pixels.data());
    }
}

void memcpy_top_half_down(benchmark::State& state) {
    std::vector<std::uint8_t>& pixels = screen().frame().pixels;
    for (auto _ : state) {
        std::memcpy(pixels.data() + pixels.size() / 2, pixels.data(), pixels.size() / 2);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// The screen put aside in memory and back, as the window services do under
// menus and dialogs: four planes of 640 x 480 in the device format.
const host::raster_view saved_screen{0x20000, 640, 480, 40, 0, 4};

void save_screen_to_memory(benchmark::State& state) {
    host::workstation& ws = screen();
    ws.attributes() = {};
    for (auto _ : state) {
        ws.copy_raster(3, host::raster_view{}, {0, 0, 639, 479}, saved_screen, {0, 0, 639, 479});
        benchmark::DoNotOptimize(memory().pointer(0x20000, 1));
    }
}

void restore_screen_from_memory(benchmark::State& state) {
    host::workstation& ws = screen();
    ws.attributes() = {};
    for (auto _ : state) {
        ws.copy_raster(3, saved_screen, {0, 0, 639, 479}, host::raster_view{}, {0, 0, 639, 479});
        benchmark::DoNotOptimize(ws.frame().pixels.data());
    }
}

void memcpy_of_the_frame(benchmark::State& state) {
    std::vector<std::uint8_t>& pixels = screen().frame().pixels;
    std::vector<std::uint8_t> other(pixels.size(), 5);
    for (auto _ : state) {
        std::memcpy(other.data(), pixels.data(), pixels.size());
        benchmark::DoNotOptimize(other.data());
    }
}

// A dotted exclusive-or outline of 600 x 400, drawn and drawn again to take
// it away, as a rubber band does at each pointer step; against a loop that
// flips the very pixels the two drawings flip, and nothing else.
const std::vector<host::gs_point> band_outline = {{20, 40}, {619, 40}, {619, 439}, {20, 439}, {20, 40}};

void set_dotted_outline(host::workstation& ws) {
    ws.attributes() = {};
    ws.attributes().write_mode = host::write_modes::exclusive_or;
    ws.attributes().line_type = 7;
    ws.attributes().line_pattern = 0x5555;
}

// The framebuffer offsets one drawing of the outline changes: those that
// differ after drawing it once over a cleared frame.
const std::vector<std::size_t>& outline_offsets() {
    static const std::vector<std::size_t> offsets = [] {
        host::workstation& ws = screen();
        std::vector<std::uint8_t>& pixels = ws.frame().pixels;
        std::fill(pixels.begin(), pixels.end(), 0);
        set_dotted_outline(ws);
        ws.polyline(band_outline);
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i]) changed.push_back(i);
        ws.polyline(band_outline);
        return changed;
    }();
    return offsets;
}

void dotted_outline_drawn_and_undrawn(benchmark::State& state) {
    host::workstation& ws = screen();
    set_dotted_outline(ws);
    for (auto _ : state) {
        ws.polyline(band_outline);
        ws.polyline(band_outline);
        benchmark::DoNotOptimize(ws.frame().pixels.data());
    }
}

void exclusive_or_of_the_outline_pixels(benchmark::State& state) {
    const std::vector<std::size_t>& offsets = outline_offsets();
    std::uint8_t* pixels = screen().frame().pixels.data();
    for (auto _ : state) {
        for (int drawing = 0; drawing < 2; ++drawing)
            for (std::size_t at : offsets) pixels[at] ^= 0x0F;
        benchmark::DoNotOptimize(pixels);
    }
}

BENCHMARK(full_screen_fill);
BENCHMARK(memset_of_the_frame);
BENCHMARK(patterned_screen_fill);
BENCHMARK(brick_screen_fill_transparent);
BENCHMARK(text_80_by_30);
BENCHMARK(copy_screen_one_line_up);
BENCHMARK(memmove_one_line_up);
BENCHMARK(copy_top_half_down);
BENCHMARK(exclusive_or_top_half_down);
BENCHMARK(memcpy_top_half_down);
BENCHMARK(save_screen_to_memory);
BENCHMARK(restore_screen_from_memory);
BENCHMARK(memcpy_of_the_frame);
BENCHMARK(dotted_outline_drawn_and_undrawn);
BENCHMARK(exclusive_or_of_the_outline_pixels);
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("full_screen_fill", "memset_of_the_frame");
    reporter.print_ratio("patterned_screen_fill", "memset_of_the_frame", 30);
    reporter.print_ratio("brick_screen_fill_transparent", "memset_of_the_frame", 30);
    reporter.print_ratio("text_80_by_30", "memset_of_the_frame");
    reporter.print_ratio("copy_screen_one_line_up", "memmove_one_line_up");
    reporter.print_ratio("copy_top_half_down", "memcpy_top_half_down");
    reporter.print_ratio("exclusive_or_top_half_down", "memcpy_top_half_down");
    reporter.print_ratio("save_screen_to_memory", "memcpy_of_the_frame");
    reporter.print_ratio("restore_screen_from_memory", "memcpy_of_the_frame");
    reporter.print_ratio("dotted_outline_drawn_and_undrawn", "exclusive_or_of_the_outline_pixels", 34);
    benchmark::Shutdown();
}

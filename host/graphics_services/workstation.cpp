#include "host/graphics_services/workstation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

#include "host/graphics_services/fonts.h"
#include "host/graphics_services/line_drawing.h"
#include "host/graphics_services/patterns.h"
#include "host/graphics_services/pixel_modes.h"
#include "host/graphics_services/rasters.h"

namespace host {
namespace {

// 0 white, 1 black, then the bright colours, two greys and the dark variants.
constexpr std::array<rgb, 16> colour_palette = {{
    {255, 255, 255},
    {0, 0, 0},
    {255, 0, 0},
    {0, 255, 0},
    {0, 0, 255},
    {0, 255, 255},
    {255, 255, 0},
    {255, 0, 255},
    {192, 192, 192},
    {128, 128, 128},
    {128, 0, 0},
    {0, 128, 0},
    {0, 0, 128},
    {0, 128, 128},
    {128, 128, 0},
    {128, 0, 128},
}};

// An inclusive box that may be empty (x1 > x2 or y1 > y2).
struct area {
    int x1, y1, x2, y2;
    bool empty() const { return x1 > x2 || y1 > y2; }
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// After drawing on the screen: a new generation of the frame, and the
// presenter told.
void frame_changed(framebuffer& fb, const std::function<void()>& notify) {
    ++fb.generation;
    if (notify) notify();
}

area normalised(gs_box b) {
    return {std::min(b.x1, b.x2), std::min(b.y1, b.y2), std::max(b.x1, b.x2), std::max(b.y1, b.y2)};
}

area intersect(area a, area b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// Eight pixels of a glyph row at once: `bits` (bit 7 leftmost) widened to
// one byte a pixel, then the writing mode as whole-word operations.
constexpr std::array<std::uint64_t, 256> make_byte_masks() {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (int x = 0; x < 8; ++x)
            if (bits & (0x80u >> x))
                masks[bits] |= std::uint64_t(0xFF) << (8 * x);  // pixel x at byte x in memory order
    return masks;
}
constexpr std::array<std::uint64_t, 256> byte_masks = make_byte_masks();

static_assert(std::endian::native == std::endian::little, "pixel bytes are laid out for a little-endian word");
constexpr std::uint64_t byte_ones = 0x0101010101010101ull;

// A writing mode other than exclusive or on eight pixels: `on` holds FFh in
// the bytes of the pixels whose bit is set, `colour` the ink in every byte.
template <int mode>
inline std::uint64_t eight_under_mode(std::uint64_t word, std::uint64_t on, std::uint64_t colour) {
    switch (mode) {
        case write_modes::transparent:
            return (word & ~on) | (colour & on);
        case write_modes::reverse_transparent:
            return (word & on) | (colour & ~on);
        default:
            return colour & on;
    }
}

template <int mode>
inline void put_eight(std::uint8_t* pixels, unsigned bits, std::uint8_t ink) {
    if constexpr (mode == write_modes::exclusive_or) {
        for (int x = 0; x < 8; ++x)
            if (bits & (0x80u >> x)) pixels[x] = opposite_colour[pixels[x] & 15];
        return;
    }
    std::uint64_t word;
    std::memcpy(&word, pixels, 8);
    word = eight_under_mode<mode>(word, byte_masks[bits & 0xFF], ink * byte_ones);
    std::memcpy(pixels, &word, 8);
}

// A patterned fill's rows, x1..x2 of each. A 16-pixel pattern row lies on
// the screen's grid (bit 15 at x = 0, 16, ...), so each of the 16 pattern
// rows is widened once into a line of the fill's width: for replace mode the
// pixels themselves, copied whole onto each screen row; for the transparent
// modes the byte masks of the pixels that take the ink. Exclusive or maps
// each pixel through the colour table, eight pattern bits at a time.
class pattern_lines {
public:
    pattern_lines(int x1, int x2, std::vector<std::uint8_t>& scratch)
        : x1_(x1), width_(x2 - x1 + 1), scratch_(scratch) {
        // Only ever grown: a resize after a narrower fill would clear the
        // tail for nothing, every line being built before it is read.
        const std::size_t bytes = std::size_t(16) * std::size_t(width_);
        if (scratch_.size() < bytes) scratch_.resize(bytes);
    }

    template <int mode>
    void fill(std::uint8_t* row, int pattern_row, std::uint16_t bits, std::uint8_t ink) {
        if constexpr (mode == write_modes::exclusive_or) {
            int x = x1_, x2 = x1_ + width_ - 1;
            for (; x <= x2 && (x & 7); ++x) put(row[x], bits & (0x8000 >> (x & 15)), mode, ink);
            for (; x + 7 <= x2; x += 8) put_eight<mode>(row + x, (x & 8) ? bits & 0xFF : bits >> 8, ink);
            for (; x <= x2; ++x) put(row[x], bits & (0x8000 >> (x & 15)), mode, ink);
            return;
        }
        const std::uint8_t* line = line_for<mode>(pattern_row, bits, ink);
        std::uint8_t* out = row + x1_;
        if constexpr (mode == write_modes::replace) {
            std::memcpy(out, line, std::size_t(width_));
        } else {
            const std::uint64_t colour = ink * byte_ones;
            int i = 0;
            for (; i + 8 <= width_; i += 8) {
                std::uint64_t word, on;
                std::memcpy(&word, out + i, 8);
                std::memcpy(&on, line + i, 8);
                word = eight_under_mode<write_modes::transparent>(word, on, colour);
                std::memcpy(out + i, &word, 8);
            }
            for (; i < width_; ++i) out[i] = std::uint8_t((out[i] & ~line[i]) | (ink & line[i]));
        }
    }

private:
    template <int mode>
    const std::uint8_t* line_for(int pattern_row, std::uint16_t bits, std::uint8_t ink) {
        std::uint8_t* line = scratch_.data() + std::size_t(pattern_row) * std::size_t(width_);
        if (built_ & (1u << pattern_row)) return line;
        built_ |= 1u << pattern_row;
        // One period by the rule, then the line doubled onto itself.
        int period = std::min(width_, 16);
        for (int i = 0; i < period; ++i) {
            bool on = bits & (0x8000 >> ((x1_ + i) & 15));
            if constexpr (mode == write_modes::replace)
                line[i] = on ? ink : 0;
            else if constexpr (mode == write_modes::transparent)
                line[i] = on ? 0xFF : 0;
            else
                line[i] = on ? 0 : 0xFF;  // reverse transparent inks the clear bits
        }
        for (int done = period; done < width_; done *= 2)
            std::memcpy(line + done, line, std::size_t(std::min(done, width_ - done)));
        return line;
    }

    int x1_, width_;
    std::vector<std::uint8_t>& scratch_;
    std::uint32_t built_ = 0;
};

// A writing mode from the attributes, chosen once for a whole drawing.
template <typename Draw>
void with_write_mode(int mode, Draw&& draw) {
    switch (mode) {
        case write_modes::transparent:
            draw.template operator()<write_modes::transparent>();
            break;
        case write_modes::exclusive_or:
            draw.template operator()<write_modes::exclusive_or>();
            break;
        case write_modes::reverse_transparent:
            draw.template operator()<write_modes::reverse_transparent>();
            break;
        default:
            draw.template operator()<write_modes::replace>();
            break;
    }
}

}  // namespace

std::uint8_t complement_colour(std::uint8_t index) { return index < 16 ? opposite_colour[index] : index; }

struct workstation::impl {
    real_memory& memory;
    screen_mode mode;
    framebuffer fb;
    drawing_attributes attr;
    std::uint8_t mask;
    bool sound = true;
    std::vector<std::pair<unsigned, unsigned>> tones;
    std::vector<std::uint8_t> pattern_scratch;  // the widened rows of a patterned fill

    impl(real_memory& m, screen_mode md) : memory(m), mode(md), mask(md.colours == 2 ? 1 : 15) {
        fb.width = md.width;
        fb.height = md.height;
        fb.colours = md.colours;
        fb.pixels.assign(std::size_t(md.width) * md.height, 0);
        fb.palette = colour_palette;
        attr.text_cell_height = md.height >= 400 ? 16 : 8;
        attr.clip = {0, 0, md.width - 1, md.height - 1};
    }

    std::uint8_t ink(int colour) const {
        if (mask == 1) return colour == 0 ? 0 : 1;
        return colour >= 0 && colour <= 15 ? std::uint8_t(colour) : 1;
    }

    area screen() const { return {0, 0, fb.width - 1, fb.height - 1}; }
    // Where drawing on the screen may land: the screen, within the clip box when clipping is on.
    area visible() const { return attr.clip_on ? intersect(screen(), normalised(attr.clip)) : screen(); }

    const bitmap_font& font() const {
        return attr.text_cell_height >= 12 && mode.height >= 400 ? normal_font() : small_font();
    }
};

workstation::workstation(real_memory& memory, screen_mode mode) : self_(new impl(memory, mode)) {
    // Fail here, at start, when the fonts cannot be read.
    normal_font();
    small_font();
}

workstation::~workstation() { delete self_; }

const screen_mode& workstation::mode() const { return self_->mode; }
framebuffer& workstation::frame() { return self_->fb; }
drawing_attributes& workstation::attributes() { return self_->attr; }
int workstation::planes() const { return self_->mask == 1 ? 1 : 4; }

text_size workstation::current_text_size() const {
    const bitmap_font& f = self_->font();
    return {f.width, f.height, f.width, f.height};
}

text_size workstation::set_text_height(int height) {
    self_->attr.text_cell_height = height >= 12 && self_->mode.height >= 400 ? 16 : 8;
    return current_text_size();
}

void workstation::text(gs_point at, std::span<const std::uint16_t> codes) {
    impl& s = *self_;
    const bitmap_font& f = s.font();
    area vis = s.visible();
    int top = at.y - f.height;
    area rows = intersect(vis, {vis.x1, top, vis.x2, at.y - 1});
    if (rows.empty() || codes.empty()) return;
    std::uint8_t ink = s.ink(s.attr.text_colour);
    // The writing mode is chosen once for the whole text, not once a pixel.
    auto draw = [&]<int mode>() {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            int x0 = at.x + int(i) * f.width;
            int xa = std::max(x0, vis.x1), xb = std::min(x0 + f.width - 1, vis.x2);
            if (xa > xb) continue;
            const std::uint8_t* glyph = f.glyph(std::uint8_t(codes[i]));
            bool whole = f.width == 8 && xa == x0 && xb == x0 + 7;
            for (int y = rows.y1; y <= rows.y2; ++y) {
                unsigned bits = glyph[y - top];
                std::uint8_t* row = &s.fb.at(0, y);
                if (whole) {
                    put_eight<mode>(row + x0, bits, ink);
                    continue;
                }
                for (int x = xa; x <= xb; ++x) put(row[x], bits & (0x80u >> (x - x0)), mode, ink);
            }
        }
    };
    with_write_mode(s.attr.write_mode, draw);
    frame_changed(s.fb, on_frame_changed);
}

void workstation::polyline(std::span<const gs_point> points) {
    impl& s = *self_;
    if (points.empty()) return;
    area vis = s.visible();
    line_pen pen{pen_width(s.attr.line_width), line_type_pattern(s.attr.line_type, s.attr.line_pattern),
                 s.attr.write_mode, s.ink(s.attr.line_colour)};
    gs_box cover = line_cover({vis.x1, vis.y1, vis.x2, vis.y2}, pen.width, points);
    if (cover.x1 > cover.x2 || cover.y1 > cover.y2) return;
    if (axis_aligned(points))
        draw_axis_lines(s.fb, cover, pen, points);
    else
        draw_lines_per_pixel(s.fb, cover, pen, points);
    frame_changed(s.fb, on_frame_changed);
}

void workstation::fill_rectangle(gs_box corners) {
    impl& s = *self_;
    area a = intersect(s.visible(), normalised(corners));
    if (a.empty()) return;
    const fill_pattern& pattern = pattern_for(s.attr.fill_interior, s.attr.fill_style);
    std::uint8_t ink = s.ink(s.attr.fill_colour);
    int w = a.x2 - a.x1 + 1;
    const int mode_now = s.attr.write_mode;
    if ((mode_now == write_modes::replace || mode_now == write_modes::transparent) &&
        std::all_of(pattern.begin(), pattern.end(), [](std::uint16_t bits) { return bits == 0xFFFF; })) {
        // Solid, the most common fill: every row the same, nothing to ask
        // of each. The upright edges of frames are one pixel wide, where a
        // call would cost more than the pixel it sets.
        std::uint8_t* row = &s.fb.at(a.x1, a.y1);
        if (w == s.fb.width) {  // rows end to end: one set
            std::memset(row, ink, std::size_t(w) * std::size_t(a.y2 - a.y1 + 1));
        } else {
            for (int y = a.y1; y <= a.y2; ++y, row += s.fb.width) {
                if (w == 1)
                    *row = ink;
                else
                    std::memset(row, ink, std::size_t(w));
            }
        }
        frame_changed(s.fb, on_frame_changed);
        return;
    }
    // In replace mode a row is the row 16 above it. Where the fill spans the
    // frame's width its rows lie end to end, so past the first 16 the rows
    // are copied from those above in blocks that double, long copies that
    // run at the speed of memset.
    const bool whole_rows = mode_now == write_modes::replace && a.x1 == 0 && a.x2 == s.fb.width - 1;
    const int last_drawn = whole_rows ? std::min(a.y2, a.y1 + 15) : a.y2;
    pattern_lines lines(a.x1, a.x2, s.pattern_scratch);
    with_write_mode(mode_now, [&]<int mode>() {
        for (int y = a.y1; y <= last_drawn; ++y) {
            std::uint16_t bits = pattern[y & 15];
            std::uint8_t* row = &s.fb.at(0, y);
            if (bits == 0xFFFF && (mode == write_modes::replace || mode == write_modes::transparent))
                std::memset(row + a.x1, ink, w);
            else if (bits == 0 && (mode == write_modes::replace || mode == write_modes::reverse_transparent))
                std::memset(row + a.x1, mode == write_modes::replace ? 0 : ink, w);
            else if (bits == 0 && mode != write_modes::reverse_transparent)
                continue;  // nothing set: transparent and exclusive or leave the row
            else
                lines.fill<mode>(row, y & 15, bits, ink);
        }
    });
    if (whole_rows) {
        std::uint8_t* first = &s.fb.at(0, a.y1);
        const std::size_t row_bytes = std::size_t(s.fb.width), all = row_bytes * std::size_t(a.y2 - a.y1 + 1);
        for (std::size_t done = row_bytes * 16; done < all; done *= 2)
            std::memcpy(first + done, first, std::min(done, all - done));
    }
    frame_changed(s.fb, on_frame_changed);
}

namespace {

// One side of a raster operation: the screen or a checked memory raster.
struct endpoint {
    framebuffer* screen = nullptr;
    std::optional<memory_raster> memory;
    std::uint8_t mask = 1;

    bool valid() const { return screen || (memory && memory->valid()); }
    int width() const { return screen ? screen->width : memory->width(); }
    int height() const { return screen ? screen->height : memory->height(); }
    std::uint8_t get(int x, int y) const { return screen ? screen->at(x, y) : memory->get(x, y); }
    void set(int x, int y, std::uint8_t v) {
        if (screen)
            screen->at(x, y) = v;
        else
            memory->set(x, y, v);
    }
};

// One row of a copy onto the screen with logic operation `op`. The
// operation is bitwise, so eight pixels go through it at once as one 64-bit
// word; as a template each operation reduces to its own few instructions.
template <int op>
void apply_row(const std::uint8_t* source, std::uint8_t* out, int n, std::uint8_t mask) {
    auto apply = [](std::uint64_t s, std::uint64_t t) {
        std::uint64_t r = 0;
        if (op & 8) r |= ~s & ~t;
        if (op & 4) r |= ~s & t;
        if (op & 2) r |= s & ~t;
        if (op & 1) r |= s & t;
        return r;
    };
    const std::uint64_t m = mask * 0x0101010101010101ull;
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        std::uint64_t s, t;
        std::memcpy(&s, source + x, 8);
        std::memcpy(&t, out + x, 8);
        t = apply(s, t) & m;
        std::memcpy(out + x, &t, 8);
    }
    for (; x < n; ++x) out[x] = std::uint8_t(apply(source[x], out[x]) & mask);
}

using row_function = void (*)(const std::uint8_t*, std::uint8_t*, int, std::uint8_t);

template <std::size_t... op>
constexpr std::array<row_function, 16> make_row_functions(std::index_sequence<op...>) {
    return {&apply_row<int(op)>...};
}
constexpr std::array<row_function, 16> row_functions = make_row_functions(std::make_index_sequence<16>());

// The source and destination rectangles of a copy, clipped to both rasters.
struct copy_plan {
    int sx, sy, dx, dy, w, h;
};

std::optional<copy_plan> plan_copy(gs_box from, gs_box to, const endpoint& src, area destination_area) {
    area f = normalised(from), t = normalised(to);
    copy_plan p{f.x1, f.y1, t.x1, t.y1, f.x2 - f.x1 + 1, f.y2 - f.y1 + 1};
    auto clip_axis = [](int& s, int& d, int& n, int s_lo, int s_hi, int d_lo, int d_hi) {
        int cut = std::max(s_lo - s, d_lo - d);
        if (cut > 0) {
            s += cut;
            d += cut;
            n -= cut;
        }
        n = std::min({n, s_hi - s + 1, d_hi - d + 1});
    };
    clip_axis(p.sx, p.dx, p.w, 0, src.width() - 1, destination_area.x1, destination_area.x2);
    clip_axis(p.sy, p.dy, p.h, 0, src.height() - 1, destination_area.y1, destination_area.y2);
    if (p.w <= 0 || p.h <= 0) return std::nullopt;
    return p;
}

// The screen (address 0) or the memory raster of a view.
endpoint open_endpoint(real_memory& memory, framebuffer& screen, std::uint8_t screen_mask, const raster_view& v) {
    endpoint e;
    if (v.address == 0) {
        e.screen = &screen;
        e.mask = screen_mask;
    } else {
        e.memory.emplace(memory, v);
        if (e.memory->valid()) e.mask = e.memory->mask();
    }
    return e;
}

// Both ends of a copy, opened and checked, and what of it lands.
struct copy_job {
    endpoint source, destination;
    copy_plan plan;
};

std::optional<copy_job> prepare_copy(real_memory& memory, framebuffer& screen, std::uint8_t screen_mask, area visible,
                                     const raster_view& source, gs_box from, const raster_view& destination,
                                     gs_box to) {
    copy_job job{open_endpoint(memory, screen, screen_mask, source),
                 open_endpoint(memory, screen, screen_mask, destination),
                 {}};
    if (!job.source.valid() || !job.destination.valid()) return std::nullopt;
    const endpoint& d = job.destination;
    area landing = d.screen ? visible : area{0, 0, d.width() - 1, d.height() - 1};
    std::optional<copy_plan> plan = plan_copy(from, to, job.source, landing);
    if (!plan) return std::nullopt;
    job.plan = *plan;
    return job;
}

// The source rows of a copy, all read before any destination row changes,
// so that overlapping rasters copy as if apart.
std::vector<std::uint8_t> read_source(const endpoint& src, const copy_plan& p) {
    std::vector<std::uint8_t> pixels(std::size_t(p.w) * p.h);
    for (int y = 0; y < p.h; ++y) {
        std::uint8_t* row = &pixels[std::size_t(y) * p.w];
        if (src.screen)
            std::memcpy(row, &src.screen->at(p.sx, p.sy + y), std::size_t(p.w));
        else
            src.memory->read_row(p.sx, p.sy + y, p.w, row);
    }
    return pixels;
}

// Pixels sx..sx + n - 1 of row y of a memory raster onto `out` as a mono
// copy in writing mode `mode`: a pixel that is not 0 is set, replace mode
// gives the others `bg`.
template <int mode>
void mono_row_onto_screen(const memory_raster& source, int sx, int y, int n, std::uint8_t* out, std::uint8_t fg,
                          std::uint8_t bg) {
    const std::uint64_t colour = fg * byte_ones, background = bg * byte_ones;
    int i = 0;
    while (i < n) {
        int x = sx + i;
        if ((x & 7) == 0 && n - i >= 8) {
            unsigned bits = source.set_bits(x, y);
            if constexpr (mode == write_modes::exclusive_or) {
                put_eight<mode>(out + i, bits, fg);
            } else {
                std::uint64_t on = byte_masks[bits], word = 0;
                if constexpr (mode != write_modes::replace) std::memcpy(&word, out + i, 8);
                word = mode == write_modes::replace ? (colour & on) | (background & ~on)
                                                    : eight_under_mode<mode>(word, on, colour);
                std::memcpy(out + i, &word, 8);
            }
            i += 8;
            continue;
        }
        bool on = source.get(x, y) != 0;
        if constexpr (mode == write_modes::replace)
            out[i] = on ? fg : bg;
        else
            put(out[i], on, mode, fg);
        ++i;
    }
}

}  // namespace

void workstation::copy_raster(int logic_op_number, const raster_view& source, gs_box from,
                              const raster_view& destination, gs_box to) {
    impl& s = *self_;
    std::optional<copy_job> job = prepare_copy(s.memory, s.fb, s.mask, s.visible(), source, from, destination, to);
    if (!job) return;
    endpoint &src = job->source, &dst = job->destination;
    const copy_plan& p = job->plan;
    int op = logic_op_number & 15;
    if (src.screen && dst.screen) {
        // Row by row, in the order that survives an overlap (scrolling);
        // each source row is taken whole before its destination changes.
        bool upward = p.dy > p.sy;
        // From the first row to the last, or from the last back to the first.
        const std::ptrdiff_t step = upward ? -std::ptrdiff_t(s.fb.width) : std::ptrdiff_t(s.fb.width);
        const int first = upward ? p.h - 1 : 0;
        std::uint8_t* out = &s.fb.at(p.dx, p.dy + first);
        const std::uint8_t* in = &s.fb.at(p.sx, p.sy + first);
        if (op == 3) {
            // A plain copy, the scroll's: row after row, nothing in between.
            for (int i = 0; i < p.h; ++i, out += step, in += step) std::memmove(out, in, std::size_t(p.w));
        } else {
            row_function apply = row_functions[std::size_t(op)];
            std::vector<std::uint8_t> row(std::size_t(p.w));
            for (int i = 0; i < p.h; ++i, out += step, in += step) {
                std::memcpy(row.data(), in, std::size_t(p.w));
                apply(row.data(), out, p.w, s.mask);
            }
        }
    } else {
        const std::vector<std::uint8_t> pixels = read_source(src, p);
        row_function apply = row_functions[std::size_t(op)];
        std::vector<std::uint8_t> target(std::size_t(p.w));
        for (int y = 0; y < p.h; ++y) {
            const std::uint8_t* row = &pixels[std::size_t(y) * p.w];
            if (dst.screen) {
                apply(row, &s.fb.at(p.dx, p.dy + y), p.w, dst.mask);
            } else {
                // The destination row out of its planes, combined, and back.
                if (op != 3) dst.memory->read_row(p.dx, p.dy + y, p.w, target.data());
                apply(row, target.data(), p.w, dst.mask);
                dst.memory->write_row(p.dx, p.dy + y, p.w, target.data());
            }
        }
    }
    if (dst.screen) {
        frame_changed(s.fb, on_frame_changed);
    }
}

void workstation::copy_mono_raster(int mode, int foreground, int background, const raster_view& source, gs_box from,
                                   const raster_view& destination, gs_box to) {
    impl& s = *self_;
    std::optional<copy_job> job = prepare_copy(s.memory, s.fb, s.mask, s.visible(), source, from, destination, to);
    if (!job) return;
    endpoint &src = job->source, &dst = job->destination;
    const copy_plan& p = job->plan;
    std::uint8_t fg = s.ink(foreground) & dst.mask, bg = s.ink(background) & dst.mask;
    if (src.memory && dst.screen && mode >= write_modes::replace && mode <= write_modes::reverse_transparent) {
        // Straight from the source's plane bytes, eight pixels a byte, without
        // unpacking the source (icons and images are drawn this way).
        with_write_mode(mode, [&]<int m>() {
            for (int y = 0; y < p.h; ++y)
                mono_row_onto_screen<m>(*src.memory, p.sx, p.sy + y, p.w, &s.fb.at(p.dx, p.dy + y), fg, bg);
        });
        frame_changed(s.fb, on_frame_changed);
        return;
    }
    const std::vector<std::uint8_t> bits = read_source(src, p);
    std::vector<std::uint8_t> target(std::size_t(p.w));
    for (int y = 0; y < p.h; ++y) {
        const std::uint8_t* on = &bits[std::size_t(y) * p.w];
        std::uint8_t* out = dst.screen ? &s.fb.at(p.dx, p.dy + y) : target.data();
        if (!dst.screen) dst.memory->read_row(p.dx, p.dy + y, p.w, out);
        for (int x = 0; x < p.w; ++x) {
            if (mode == write_modes::replace)
                out[x] = on[x] ? fg : bg;
            else
                put(out[x], on[x] != 0, mode, fg);
        }
        if (!dst.screen) dst.memory->write_row(p.dx, p.dy + y, p.w, out);
    }
    if (dst.screen) {
        frame_changed(s.fb, on_frame_changed);
    }
}

void workstation::transform_raster(const raster_view& source, const raster_view& destination) {
    if (source.address == 0 || destination.address == 0) return;  // the screen has one format only
    transform_memory_raster(self_->memory, source, destination);
}

void workstation::set_clip(bool on, gs_box corners) {
    self_->attr.clip_on = on;
    if (on) {
        area a = normalised(corners);
        self_->attr.clip = {a.x1, a.y1, a.x2, a.y2};
    }
}

void workstation::tone(unsigned hz, unsigned ticks) {
    if (!self_->sound) return;
    self_->tones.emplace_back(hz, ticks);
    if (on_tone) on_tone(hz, ticks);
}

bool workstation::sound_on() const { return self_->sound; }
void workstation::set_sound(bool on) { self_->sound = on; }
const std::vector<std::pair<unsigned, unsigned>>& workstation::tones_played() const { return self_->tones; }

}  // namespace host

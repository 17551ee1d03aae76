#include "host/graphics_services/line_drawing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "host/graphics_services/pixel_modes.h"

namespace host {
namespace {

// Calls `plot(x, y, i)` for every point of the line, i counting from the
// first. Lines run left to right (top to bottom when vertical), so a line
// and its reverse cover the same pixels with the same pattern.
template <typename Plot>
void walk_line(gs_point a, gs_point b, Plot plot) {
    if (a.x > b.x || (a.x == b.x && a.y > b.y)) std::swap(a, b);
    int dx = b.x - a.x, dy = std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int x = a.x, y = a.y;
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0; i <= dx; ++i) {
            plot(x, y, i);
            ++x;
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        }
    } else {
        int err = dy / 2;
        for (int i = 0; i <= dy; ++i) {
            plot(x, y, i);
            y += sy;
            err -= dx;
            if (err < 0) {
                ++x;
                err += dy;
            }
        }
    }
}

// Marks: 3 pattern on, 1 pattern off, 0 untouched. The stronger of two is
// also their bitwise or, which lets rows of marks merge a word at a time.
constexpr std::uint8_t mark_on = 3, mark_off = 1;

// out[k] |= in[k] for k < n, eight at once.
void or_marks(std::uint8_t* out, const std::uint8_t* in, int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, out + k, 8);
        std::memcpy(&b, in + k, 8);
        a |= b;
        std::memcpy(out + k, &a, 8);
    }
    for (; k < n; ++k) out[k] |= in[k];
}

// `n` pixels of one mark under writing mode `mode`. Byte fills where the
// mode writes every pixel the same.
template <int mode>
inline void write_same(std::uint8_t* pixels, std::uint8_t mark, int n, std::uint8_t ink) {
    bool on = mark == mark_on;
    if constexpr (mode == write_modes::exclusive_or) {
        if (on)
            for (int k = 0; k < n; ++k) pixels[k] = opposite_colour[pixels[k] & 15];
    } else if constexpr (mode == write_modes::transparent) {
        if (on) std::memset(pixels, ink, std::size_t(n));
    } else if constexpr (mode == write_modes::reverse_transparent) {
        if (!on) std::memset(pixels, ink, std::size_t(n));
    } else {
        std::memset(pixels, on ? ink : 0, std::size_t(n));
    }
}

// Eight pixels a 64-bit word, one a byte.
constexpr std::uint64_t lanes = 0x0101010101010101ull;

// What turns each colour index of a word into its opposite (see
// opposite_colour) when exclusive-ored in: bit 3 stays, and the low three
// bits flip by a mask that depends on them alone.
constexpr std::uint64_t opposite_flips(std::uint64_t p) {
    std::uint64_t b0 = p & lanes, b1 = (p >> 1) & lanes, b2 = (p >> 2) & lanes;
    std::uint64_t n0 = b0 ^ lanes, n1 = b1 ^ lanes, n2 = b2 ^ lanes;
    std::uint64_t f0 = (n2 & n1) | (n2 & b1 & n0) | (b2 & n1 & b0);  // indices 0, 1, 2, 5 (of the low three bits)
    std::uint64_t f1 = (b2 & ((b1 & b0) ^ lanes)) | (n2 & b1 & n0);  // 2, 4, 5, 6
    std::uint64_t f2 = (n2 & b1) | (b2 & b0);                        // 2, 3, 5, 7
    return f0 | (f1 << 1) | (f2 << 2);
}

constexpr bool flips_give_the_opposite_colours() {
    for (std::uint64_t first : {0, 8}) {  // indices 0-7, then 8-15, a lane each
        std::uint64_t word = 0;
        for (std::uint64_t lane = 0; lane < 8; ++lane) word |= (first + lane) << (8 * lane);
        std::uint64_t flipped = word ^ opposite_flips(word);
        for (std::uint64_t lane = 0; lane < 8; ++lane)
            if (((flipped >> (8 * lane)) & 0xFF) != opposite_colour[first + lane]) return false;
    }
    return true;
}
static_assert(flips_give_the_opposite_colours());

// `n` pixels, each with its own mark; untouched ones (mark 0) stay.
// Exclusive or goes eight pixels at a time.
template <int mode>
inline void write_marks(std::uint8_t* pixels, const std::uint8_t* marks, int n, std::uint8_t ink) {
    if constexpr (mode == write_modes::exclusive_or) {
        int k = 0;
        for (; k + 8 <= n; k += 8) {
            std::uint64_t p, m;
            std::memcpy(&p, pixels + k, 8);
            std::memcpy(&m, marks + k, 8);
            std::uint64_t on = ((m >> 1) & lanes) * 0xFF;  // the lanes whose mark is mark_on
            if (!on) continue;
            std::uint64_t low = p & (lanes * 15);
            p = (p & ~on) | ((low ^ opposite_flips(low)) & on);
            std::memcpy(pixels + k, &p, 8);
        }
        for (; k < n; ++k) {
            std::uint8_t p = pixels[k];
            pixels[k] = marks[k] == mark_on ? opposite_colour[p & 15] : p;
        }
    } else {
        for (int k = 0; k < n; ++k)
            if (std::uint8_t m = marks[k]) put(pixels[k], m == mark_on, mode, ink);
    }
}

// One segment's pen, clipped to what is drawn: columns x1..x2 of rows
// y1..y2. A horizontal one has a mark per column (from x1), the same on
// every row; a vertical one a mark per row (from y1), the same in every
// column.
struct pen_band {
    int x1, y1, x2, y2;
    bool horizontal;
    std::size_t first;  // its marks in the shared list
};

// The marks along a segment of n + 1 points, widened by the pen's half h
// on each side: position p (-h to n + h) is on when any point within h of
// it has its pattern bit set. Only positions `first` to `last` are kept,
// so a segment far off the screen costs no more than the screen.
void append_marks(std::vector<std::uint8_t>& out, std::vector<int>& ons, int n, int h, std::uint16_t pattern, int first,
                  int last) {
    std::size_t base = out.size();
    int count = last - first + 1;
    out.resize(base + std::size_t(count));
    std::uint8_t* m = &out[base];
    auto on = [&](int i) { return (pattern & (0x8000 >> (i & 15))) != 0; };
    if (h == 0) {  // a thin pen: the pattern itself, repeating every 16 points
        std::array<std::uint8_t, 32> periods;
        for (int i = 0; i < 32; ++i) periods[std::size_t(i)] = on(i) ? mark_on : mark_off;
        const std::uint8_t* from = periods.data() + (first & 15);
        int i = 0;
        for (; i + 16 <= count; i += 16) std::memcpy(m + i, from, 16);
        std::memcpy(m + i, from, std::size_t(count - i));
        return;
    }
    int i0 = std::max(0, first - h), i1 = std::min(n, last + h);  // the points that reach the kept positions
    ons.assign(std::size_t(i1 - i0) + 2, 0);                      // ons[k] = points on among i0 .. i0 + k - 1
    for (int i = i0; i <= i1; ++i) ons[std::size_t(i - i0) + 1] = ons[std::size_t(i - i0)] + (on(i) ? 1 : 0);
    for (int p = first; p <= last; ++p) {
        int lo = std::max(i0, p - h), hi = std::min(i1, p + h);
        m[p - first] = ons[std::size_t(hi - i0) + 1] - ons[std::size_t(lo - i0)] > 0 ? mark_on : mark_off;
    }
}

// Draws the bands, already clipped, a range of rows at a time: within a range
// the same bands take part, in the same columns. A band alone in its
// columns is written straight from its marks; where bands meet, each row
// of them is merged first (the stronger mark wins) so every pixel is
// written once.
template <int mode>
void draw_bands(framebuffer& fb, std::vector<pen_band>& bands, const std::vector<std::uint8_t>& marks,
                std::uint8_t ink) {
    std::stable_sort(bands.begin(), bands.end(), [](const pen_band& p, const pen_band& q) { return p.x1 < q.x1; });
    // The rows where the set of bands changes.
    thread_local std::vector<int> edges;
    edges.clear();
    for (const pen_band& b : bands) {
        edges.push_back(b.y1);
        edges.push_back(b.y2 + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    thread_local std::vector<const pen_band*> active;
    thread_local std::vector<std::uint8_t> merged;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        int top = edges[e], bottom = edges[e + 1] - 1;
        active.clear();
        for (const pen_band& b : bands)
            if (b.y1 <= top && b.y2 >= bottom) active.push_back(&b);
        for (std::size_t i = 0; i < active.size();) {
            std::size_t j = i + 1;
            int start = active[i]->x1, end = active[i]->x2;
            while (j < active.size() && active[j]->x1 <= end) end = std::max(end, active[j++]->x2);
            int n = end - start + 1;
            if (j == i + 1) {
                const pen_band& b = *active[i];
                std::uint8_t* row = &fb.at(start, top);
                if (b.horizontal) {
                    const std::uint8_t* m = &marks[b.first];
                    for (int y = top; y <= bottom; ++y, row += fb.width) write_marks<mode>(row, m, n, ink);
                } else {
                    // Down the column: a mark a row, the same across the pen.
                    const std::uint8_t* m = &marks[b.first + std::size_t(top - b.y1)];
                    if (n == 1)
                        for (int y = top; y <= bottom; ++y, row += fb.width) write_marks<mode>(row, m++, 1, ink);
                    else
                        for (int y = top; y <= bottom; ++y, row += fb.width) write_same<mode>(row, *m++, n, ink);
                }
            } else {
                for (int y = top; y <= bottom; ++y) {
                    merged.assign(std::size_t(n), 0);
                    for (std::size_t k = i; k < j; ++k) {
                        const pen_band& b = *active[k];
                        std::uint8_t* out = &merged[std::size_t(b.x1 - start)];
                        int len = b.x2 - b.x1 + 1;
                        if (b.horizontal) {
                            or_marks(out, &marks[b.first], len);
                        } else {
                            std::uint8_t m = marks[b.first + std::size_t(y - b.y1)];
                            for (int x = 0; x < len; ++x) out[x] |= m;
                        }
                    }
                    write_marks<mode>(&fb.at(start, y), merged.data(), n, ink);
                }
            }
            i = j;
        }
    }
}

}  // namespace

int pen_width(int line_width) {
    int width = std::clamp(line_width, 1, 99);
    return width % 2 == 0 ? width - 1 : width;
}

gs_box line_cover(gs_box visible, int width, std::span<const gs_point> points) {
    if (points.empty()) return {0, 0, -1, -1};
    int half = width / 2;
    gs_box box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const gs_point& p : points)
        box = {std::min(box.x1, p.x), std::min(box.y1, p.y), std::max(box.x2, p.x), std::max(box.y2, p.y)};
    return {std::max(visible.x1, box.x1 - half), std::max(visible.y1, box.y1 - half),
            std::min(visible.x2, box.x2 + half), std::min(visible.y2, box.y2 + half)};
}

bool axis_aligned(std::span<const gs_point> points) {
    for (std::size_t k = 1; k < points.size(); ++k)
        if (points[k].x != points[k - 1].x && points[k].y != points[k - 1].y) return false;
    return true;
}

void draw_lines_per_pixel(framebuffer& fb, gs_box cover, const line_pen& pen, std::span<const gs_point> points) {
    if (points.empty() || cover.x1 > cover.x2 || cover.y1 > cover.y2) return;
    int half = pen.width / 2;
    int cw = cover.x2 - cover.x1 + 1, ch = cover.y2 - cover.y1 + 1;
    std::vector<std::uint8_t> marks(std::size_t(cw) * ch, 0);
    auto mark = [&](int x, int y, int i) {
        std::uint8_t m = (pen.pattern & (0x8000 >> (i & 15))) ? mark_on : mark_off;
        for (int py = std::max(y - half, cover.y1); py <= std::min(y + half, cover.y2); ++py)
            for (int px = std::max(x - half, cover.x1); px <= std::min(x + half, cover.x2); ++px) {
                std::uint8_t& cell = marks[std::size_t(py - cover.y1) * cw + (px - cover.x1)];
                cell = std::max(cell, m);
            }
    };
    if (points.size() == 1) mark(points[0].x, points[0].y, 0);
    for (std::size_t k = 1; k < points.size(); ++k) walk_line(points[k - 1], points[k], mark);
    for (int y = 0; y < ch; ++y) {
        std::uint8_t* row = &fb.at(cover.x1, cover.y1 + y);
        const std::uint8_t* m = &marks[std::size_t(y) * cw];
        for (int x = 0; x < cw; ++x)
            if (m[x]) put(row[x], m[x] == mark_on, pen.write_mode, pen.ink);
    }
}

void draw_axis_lines(framebuffer& fb, gs_box cover, const line_pen& pen, std::span<const gs_point> points) {
    if (points.empty() || cover.x1 > cover.x2 || cover.y1 > cover.y2) return;
    int h = pen.width / 2;
    // Each segment's pen band and its marks; a lone point is a segment of one
    // point. The lists are kept from call to call: a rubber band draws
    // hundreds of outlines a second.
    thread_local std::vector<pen_band> bands;
    thread_local std::vector<std::uint8_t> marks;
    thread_local std::vector<int> ons;
    bands.clear();
    marks.clear();
    auto add = [&](gs_point a, gs_point b) {
        if (a.x > b.x || (a.x == b.x && a.y > b.y)) std::swap(a, b);
        pen_band band{std::max(a.x - h, cover.x1),
                      std::max(a.y - h, cover.y1),
                      std::min(b.x + h, cover.x2),
                      std::min(b.y + h, cover.y2),
                      a.y == b.y,
                      marks.size()};
        if (band.x1 > band.x2 || band.y1 > band.y2) return;
        if (band.horizontal)
            append_marks(marks, ons, b.x - a.x, h, pen.pattern, band.x1 - a.x, band.x2 - a.x);
        else
            append_marks(marks, ons, b.y - a.y, h, pen.pattern, band.y1 - a.y, band.y2 - a.y);
        bands.push_back(band);
    };
    if (points.size() == 1) add(points[0], points[0]);
    for (std::size_t k = 1; k < points.size(); ++k) add(points[k - 1], points[k]);

    switch (pen.write_mode) {
        case write_modes::transparent:
            draw_bands<write_modes::transparent>(fb, bands, marks, pen.ink);
            break;
        case write_modes::exclusive_or:
            draw_bands<write_modes::exclusive_or>(fb, bands, marks, pen.ink);
            break;
        case write_modes::reverse_transparent:
            draw_bands<write_modes::reverse_transparent>(fb, bands, marks, pen.ink);
            break;
        default:
            draw_bands<write_modes::replace>(fb, bands, marks, pen.ink);
            break;
    }
}

}  // namespace host

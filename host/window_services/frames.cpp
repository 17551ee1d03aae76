/*
 * Turns a window's outline and its parts bits into rectangles, then uses the same rectangles to
 * find what a point hits and to paint the frame. metrics_for_screen supplies the box sizes,
 * layout_frame places the boxes, and its result goes to hit_frame or draw_frame; no state is kept
 * between calls. Neighbouring boxes overlap by one pixel line, which is where the many -1 and +1
 * terms come from. Slider thumbs are not part of the layout: hit testing and drawing both work
 * them out through thumb_rect, so they agree only when given the same slider values.
 */
#include "host/window_services/frames.h"

#include <algorithm>

#include "host/window_services/objects_pen.h"

namespace host::windows {

namespace {
// True when at least one of the bits is set, so a group such as in_title_bar counts as present
// through a single member.
bool has(std::uint16_t p, std::uint16_t bits) { return (p & bits) != 0; }

// Rows above the work area taken by the title bar and the info line (each
// shares its lower edge with the next part).
int top_band(std::uint16_t p, const frame_metrics& m) {
    return (has(p, parts::in_title_bar) ? m.box_h - 1 : 0) + (has(p, parts::info) ? m.box_h - 1 : 0);
}
// Without the column the band is still 1 pixel, the border line. The size bit alone brings the
// full width, because in_right_column includes it; in_bottom_row does not, so a size box without a
// bottom arrow or slider leaves the bottom band at 1.
int right_band(std::uint16_t p, const frame_metrics& m) { return has(p, parts::in_right_column) ? m.box_w : 1; }
int bottom_band(std::uint16_t p, const frame_metrics& m) { return has(p, parts::in_bottom_row) ? m.box_h : 1; }

// The rectangle from one inclusive edge line to another.
ws_rect span_x(int x1, int x2, int y, int h) { return {x1, y, x2 - x1 + 1, h}; }
ws_rect span_y(int x, int w, int y1, int y2) { return {x, y1, w, y2 - y1 + 1}; }
}  // namespace

frame_metrics metrics_for_screen(int screen_width, int screen_height) {
    frame_metrics m;
    m.cell_w = 8;
    // Screens of 400 rows or more get parts 19 high (16 + 3), lower ones 11 (8 + 3). The box width
    // follows cell_w alone and is 19 on both.
    m.cell_h = screen_height >= 400 ? 16 : 8;
    m.box_h = m.cell_h + 3;
    m.box_w = 2 * m.cell_w + 3;
    m.bar_h = m.box_h;
    return m;
}

// With 19-pixel boxes and all parts, the outline {0, 19, 640, 381} has a top band of 36 and a work
// area of {1, 56, 620, 325}. With no parts, just the border pixel comes off on each side.
ws_rect work_of_outline(const ws_rect& o, std::uint16_t p, const frame_metrics& m) {
    int top = top_band(p, m);
    return {o.x + 1, o.y + top + 1, o.w - 1 - right_band(p, m), o.h - top - 1 - bottom_band(p, m)};
}

// Exact inverse of work_of_outline for the same parts and metrics, so the two must change
// together: {1, 56, 620, 325} goes back to {0, 19, 640, 381}.
ws_rect outline_of_work(const ws_rect& w, std::uint16_t p, const frame_metrics& m) {
    int top = top_band(p, m);
    return {w.x - 1, w.y - top - 1, w.w + 1 + right_band(p, m), w.h + top + 1 + bottom_band(p, m)};
}

int minimum_width(std::uint16_t p, const frame_metrics& m) { return 4 * m.box_w; }

// The title bar and the info line come on top of four box heights: with both and 19-pixel boxes,
// 36 + 76 = 112 rows.
int minimum_height(std::uint16_t p, const frame_metrics& m) { return top_band(p, m) + 4 * m.box_h; }

frame_layout layout_frame(const ws_rect& o, std::uint16_t p, const frame_metrics& m) {
    const int B = m.box_w, T = m.box_h;
    // right() and bottom() lie one past the rectangle, so these are the last column and row inside
    // it: 639 and 399 for {0, 19, 640, 381}.
    const int last_x = o.right() - 1, last_y = o.bottom() - 1;
    frame_layout f;
    f.outline = o;
    f.work = work_of_outline(o, p, m);

    if (has(p, parts::in_title_bar)) {
        f.title_bar = {o.x, o.y, o.w, T};
        if (has(p, parts::close)) f.close_box = {o.x, o.y, B, T};
        if (has(p, parts::full)) f.full_box = {last_x - B + 1, o.y, B, T};
        // The title area starts on the close box's last column and ends on the full box's first,
        // so each dividing line is shared. In an outline 640 wide that is 18 to 621, a width of
        // 604. Where a box is absent the area runs to the outline's edge.
        int from = has(p, parts::close) ? o.x + B - 1 : o.x;
        int to = has(p, parts::full) ? last_x - B + 1 : last_x;
        f.title_area = span_x(from, to, o.y, T);
    }
    if (has(p, parts::info)) f.info_line = {o.x, o.y + (has(p, parts::in_title_bar) ? T - 1 : 0), o.w, T};

    const bool column = has(p, parts::in_right_column), row = has(p, parts::in_bottom_row);
    const int column_x = last_x - B + 1, row_y = last_y - T + 1;
    if (has(p, parts::size)) f.size_box = {column_x, row_y, B, T};
    if (column) {
        // The line just above the work area, which is also the lower edge of the info line or
        // title bar, or the top border when neither is there.
        int top = f.work.y - 1;
        // The column ends on the first line of the bottom row or size box, otherwise on the
        // border. With all parts in {0, 19, 640, 381}, row_y is 381, the down arrow covers 363 to
        // 381 and the track runs from 73 to 363.
        int end = (row || has(p, parts::size)) ? row_y : last_y;
        if (has(p, parts::up_arrow)) f.up_arrow = {column_x, top, B, T};
        if (has(p, parts::down_arrow)) f.down_arrow = {column_x, end - T + 1, B, T};
        if (has(p, parts::vertical_slider)) {
            int from = has(p, parts::up_arrow) ? top + T - 1 : top;
            int to = has(p, parts::down_arrow) ? end - T + 1 : end;
            f.vertical_track = span_y(column_x, B, from, to);
        }
    }
    if (row) {
        // With a column, the row's last box ends on the column's left edge, which leaves the
        // corner to the size box.
        int end = column ? column_x : last_x;
        if (has(p, parts::left_arrow)) f.left_arrow = {o.x, row_y, B, T};
        if (has(p, parts::right_arrow)) f.right_arrow = {end - B + 1, row_y, B, T};
        if (has(p, parts::horizontal_slider)) {
            int from = has(p, parts::left_arrow) ? o.x + B - 1 : o.x;
            int to = has(p, parts::right_arrow) ? end - B + 1 : end;
            f.horizontal_track = span_x(from, to, row_y, T);
        }
    }
    return f;
}

// Works in the free length, the track without its two edge lines. A track 291 high has 289 free;
// size 500 gives a length of 145 and leaves a room of 144, so position 1000 moves the thumb 144
// down and its last edge falls on the track's. Adding 500 before the division by 1000 rounds to
// nearest. A track with no free length gives an empty thumb.
ws_rect thumb_rect(const ws_rect& track, bool vertical, int size, int position, const frame_metrics& m) {
    if (track.empty()) return {};
    int free_length = (vertical ? track.h : track.w) - 2;  // inside the track's edges
    if (free_length <= 0) return {};
    // Capped by the free length, because std::clamp below needs a lower bound that is not above
    // its upper one.
    int smallest = std::min(free_length, vertical ? m.box_h - 2 : m.box_w - 2);
    int length =
        size < 0 ? smallest : std::clamp((free_length * std::min(size, 1000) + 500) / 1000, smallest, free_length);
    int room = free_length - length;
    int offset = (room * std::clamp(position, 0, 1000) + 500) / 1000;
    // The thumb's own edges lie on the track's rows (or columns) before and
    // after its free length.
    if (vertical) return {track.x, track.y + offset, track.w, length + 2};
    return {track.x + offset, track.y, length + 2, track.h};
}

// Undoes thumb_rect: track and thumb both include two edge lines, so their difference is the same
// room used there. With a room of 144, offset 72 gives (72000 + 72) / 144 = 500. A thumb that
// fills the track reports 0, which also keeps the division away from zero.
int thumb_position(const ws_rect& track, const ws_rect& thumb, bool vertical, int offset) {
    int room = vertical ? track.h - thumb.h : track.w - thumb.w;
    if (room <= 0) return 0;
    offset = std::clamp(offset, 0, room);
    return (offset * 1000 + room / 2) / room;
}

// The order of the tests decides who owns a shared edge line. The close box is tried before the
// title area, for example, so the column between them counts as close.
frame_part hit_frame(const frame_layout& f, std::uint16_t p, const slider_values& s, const frame_metrics& m, int x,
                     int y) {
    if (!f.outline.contains(x, y)) return frame_part::none;
    if (f.work.contains(x, y)) return frame_part::work;
    if (f.close_box.contains(x, y)) return frame_part::close;
    if (f.full_box.contains(x, y)) return frame_part::full;
    if (f.title_area.contains(x, y)) return frame_part::title;
    if (f.info_line.contains(x, y)) return frame_part::info;
    if (f.size_box.contains(x, y)) return frame_part::size;
    if (f.up_arrow.contains(x, y)) return frame_part::up_arrow;
    if (f.down_arrow.contains(x, y)) return frame_part::down_arrow;
    if (f.left_arrow.contains(x, y)) return frame_part::left_arrow;
    if (f.right_arrow.contains(x, y)) return frame_part::right_arrow;
    if (f.vertical_track.contains(x, y))
        return thumb_rect(f.vertical_track, true, s.v_size, s.v_position, m).contains(x, y)
                   ? frame_part::vertical_thumb
                   : frame_part::vertical_track;
    if (f.horizontal_track.contains(x, y))
        return thumb_rect(f.horizontal_track, false, s.h_size, s.h_position, m).contains(x, y)
                   ? frame_part::horizontal_thumb
                   : frame_part::horizontal_track;
    // Left for the border line and for stretches of frame without a part, such as the column above
    // a lone size box.
    return frame_part::border;
}

// ---------------------------------------------------------------- drawing

namespace {

ws_rect inside(const ws_rect& r, int by = 1) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

enum class direction { up, down, left, right };

// A solid triangle pointing the given way, centred in the box, drawn as one
// pixel thick bars so it is crisp.
void draw_arrow(pen& p, const ws_rect& box, direction d) {
    int cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    // As large as the box allows across and along the arrow, at most 11 by 6
    // pixels, so the low boxes of a 200-line screen still show a clear one.
    bool upright = d == direction::up || d == direction::down;
    int across = upright ? box.w : box.h, along = upright ? box.h : box.w;
    // A 19 by 19 box gives min(7, 13, 5) = 5, so six bars from 1 to 11 pixels long. A left arrow
    // in a box 19 wide and 11 high gives min(3, 13, 5) = 3, four bars up to 7 long. The std::max
    // keeps at least two bars in a tiny box.
    int reach = std::max(1, std::min({(across - 5) / 2, along - 6, 5}));
    for (int i = 0; i <= reach; ++i) {
        // A signed distance from the centre towards the tip; it hides the outer variable of the
        // same name. With reach 5 it goes from 2 at the one-pixel tip to -3 at the widest bar.
        int along = reach / 2 - i;  // from the tip back to the base
        switch (d) {
            case direction::up:
                p.fill({cx - i, cy - along, 2 * i + 1, 1}, colours::black);
                break;
            case direction::down:
                p.fill({cx - i, cy + along, 2 * i + 1, 1}, colours::black);
                break;
            case direction::left:
                p.fill({cx - along, cy - i, 1, 2 * i + 1}, colours::black);
                break;
            case direction::right:
                p.fill({cx + along, cy - i, 1, 2 * i + 1}, colours::black);
                break;
        }
    }
}

void draw_part_box(pen& p, const ws_rect& r) {
    p.fill(r, colours::white);
    p.frame(r, colours::black);
}

void draw_title_bar(pen& p, const frame_layout& f, const frame_look& look, const frame_metrics& m,
                    const ws_rect& clip) {
    draw_part_box(p, f.title_bar);
    if (!f.close_box.empty()) {
        p.frame(f.close_box, colours::black);
        p.frame({f.close_box.x + f.close_box.w / 2 - 3, f.close_box.y + f.close_box.h / 2 - 3, 7, 7}, colours::black);
    }
    if (!f.full_box.empty()) {
        p.frame(f.full_box, colours::black);
        ws_rect outer = {f.full_box.x + f.full_box.w / 2 - 4, f.full_box.y + f.full_box.h / 2 - 4, 9, 9};
        p.frame(outer, colours::black);
        p.frame({outer.x, outer.y, 5, 5}, colours::black);
    }
    ws_rect area = inside(f.title_area);
    if (area.empty()) return;
    if (look.top) {
        // Stripes on every other row, clear of the edges by a row and a column.
        for (int y = area.y + 1; y < area.bottom() - 1; y += 2) p.fill({area.x + 1, y, area.w - 2, 1}, colours::black);
    }
    // One cell is held back for the half-cell margins beside the text: an area 602 wide has room
    // for (602 - 8) / 8 = 74 characters, and a longer title loses its end.
    int room = (area.w - m.cell_w) / m.cell_w;
    std::string_view text = look.title;
    if (room <= 0 || text.empty()) return;
    if (int(text.size()) > room) text = text.substr(0, room);
    int width = int(text.size()) * m.cell_w;
    int x = area.x + (area.w - width) / 2;
    // The clip is narrowed for the title text and its white patch, then set back to the caller's,
    // which the parts drawn next depend on.
    if (!p.clip(intersect(clip, area))) return;
    // Clears the stripes behind the text and half a cell on either side, so it has to come between
    // the stripes and the text.
    p.fill(intersect({x - m.cell_w / 2, area.y, width + m.cell_w, area.h}, area), colours::white);
    p.text(x, area.y + (area.h - m.cell_h) / 2, text);
    p.clip(clip);
}

void draw_info_line(pen& p, const frame_layout& f, const frame_look& look, const frame_metrics& m,
                    const ws_rect& clip) {
    draw_part_box(p, f.info_line);
    ws_rect area = inside(f.info_line);
    if (look.info.empty() || !p.clip(intersect(clip, area))) return;
    // The text is not shortened to fit; the narrowed clip cuts it off at the line's inner edge.
    p.text(area.x + m.cell_w / 2, area.y + (area.h - m.cell_h) / 2, look.info);
    p.clip(clip);
}

void draw_track(pen& p, const ws_rect& track, bool vertical, int size, int position, const frame_metrics& m) {
    if (track.empty()) return;
    // The edge, the pattern on white where the thumb leaves the inside
    // free, and the thumb.
    const ws_rect thumb = thumb_rect(track, vertical, size, position, m);
    p.frame(track, colours::black);
    for (const ws_rect& free : subtract(inside(track), thumb)) p.pattern(free, colours::black, 4);
    draw_part_box(p, thumb);
}

void draw_size_box(pen& p, const ws_rect& box) {
    draw_part_box(p, box);
    int cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    p.frame({cx - 5, cy - 5, 8, 8}, colours::black);
    // This square is filled white, so it covers the corner of the first one where they overlap and
    // seems to lie in front of it.
    draw_part_box(p, {cx - 2, cy - 2, 8, 8});
}

}  // namespace

void draw_frame(workstation& ws, const frame_layout& f, std::uint16_t parts_present, const frame_look& look,
                const frame_metrics& m, std::span<const ws_rect> clips) {
    pen p(ws);
    const ws_rect column = span_y(f.outline.right() - m.box_w, m.box_w, f.work.y - 1, f.outline.bottom() - 1);
    // work.right() is the column's left edge, or the right border when there is no column, so the
    // row meets either one on a shared line.
    const ws_rect row = span_x(f.outline.x, f.work.right(), f.outline.bottom() - m.box_h, m.box_h);
    const std::pair<const ws_rect*, direction> arrows[] = {{&f.up_arrow, direction::up},
                                                           {&f.down_arrow, direction::down},
                                                           {&f.left_arrow, direction::left},
                                                           {&f.right_arrow, direction::right}};
    // Each clip gets a pass of its own, cut to the outline first so that nothing is painted
    // outside the window.
    for (const ws_rect& c : clips) {
        ws_rect clip = intersect(c, f.outline);
        if (!p.clip(clip)) continue;
        // Each part draws only inside its own box, so a part the clip does
        // not reach is left out (a thumb's redraw touches the track alone).
        auto reaches = [&](const ws_rect& part) { return !intersect(part, clip).empty(); };
        // A clip within a track (a thumb moved) needs the track alone: the
        // parts drawn before it lie under it, and those after it (the
        // arrows) only share its edge, which both draw black.
        auto within = [&](const ws_rect& part) { return !part.empty() && intersect(part, clip) == clip; };
        if (within(f.vertical_track)) {
            draw_track(p, f.vertical_track, true, look.sliders.v_size, look.sliders.v_position, m);
            continue;
        }
        if (within(f.horizontal_track)) {
            draw_track(p, f.horizontal_track, false, look.sliders.h_size, look.sliders.h_position, m);
            continue;
        }
        // The order matters from here on: the column and row boxes are filled white and would wipe
        // out tracks, arrows or a size box drawn before them.
        p.frame(f.outline, colours::black);
        if (!f.title_bar.empty() && (reaches(f.title_bar) || reaches(f.close_box) || reaches(f.full_box)))
            draw_title_bar(p, f, look, m, clip);
        if (!f.info_line.empty() && reaches(f.info_line)) draw_info_line(p, f, look, m, clip);
        // The column and the row first, so what lies between their parts (a
        // size box without sliders) is plain frame.
        if ((parts_present & parts::in_right_column) && reaches(column)) draw_part_box(p, column);
        if ((parts_present & parts::in_bottom_row) && reaches(row)) draw_part_box(p, row);
        if (reaches(f.vertical_track))
            draw_track(p, f.vertical_track, true, look.sliders.v_size, look.sliders.v_position, m);
        if (reaches(f.horizontal_track))
            draw_track(p, f.horizontal_track, false, look.sliders.h_size, look.sliders.h_position, m);
        for (auto [box, way] : arrows) {
            if (box->empty() || !reaches(*box)) continue;
            draw_part_box(p, *box);
            draw_arrow(p, *box, way);
        }
        if (!f.size_box.empty() && reaches(f.size_box)) draw_size_box(p, f.size_box);
    }
}

void clear_rects(workstation& ws, std::span<const ws_rect> rects) {
    pen p(ws);
    for (const ws_rect& r : rects)
        if (p.clip(r)) p.fill(r, colours::white);
}

}  // namespace host::windows

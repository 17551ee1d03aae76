/*
 * Keeps the window records and their stacking order, and brings the screen up to date when either
 * changes. The back of `stack_` is the top window, and handle 0 stands for the desktop. A change
 * takes a snapshot of what each open window shows, alters the stack or an outline, and passes the
 * snapshot to `show_changes`, which draws only what has newly come into view. Frames are drawn
 * here, while the contents of a work area are asked of the owning program by redraw messages.
 * Slider and title changes leave the stack alone and redraw just their part of the frame.
 */
#include "host/window_services/window_manager.h"

#include <algorithm>

namespace host::windows {

namespace {
constexpr std::size_t title_limit = 128;

ws_rect shifted(const ws_rect& r, int dx, int dy) { return {r.x + dx, r.y + dy, r.w, r.h}; }

// Both inputs have pieces that do not overlap, so no pixel is in two of the results. The pixel
// counters rely on that, as they add up areas.
region intersect(const region& a, const region& b) {
    region out;
    for (const ws_rect& p : a)
        for (const ws_rect& q : b) {
            ws_rect o = windows::intersect(p, q);
            if (!o.empty()) out.push_back(o);
        }
    sort_rects(out);
    return out;
}

words4 words_of(const ws_rect& r) {
    return {std::int16_t(r.x), std::int16_t(r.y), std::int16_t(r.w), std::int16_t(r.h)};
}
ws_rect rect_of(const words4& w) { return {w[0], w[1], w[2], w[3]}; }
// The first word is the offset, the second the segment: 0x0010 and 0x2000 give 0x20000010. The
// step through an unsigned word stops a value of 0x8000 or more, negative as a signed word, from
// filling the upper half with ones.
far_address address_of(const words4& w) {
    return std::uint32_t(std::uint16_t(w[0])) | (std::uint32_t(std::uint16_t(w[1])) << 16);
}
}  // namespace

// `records_` gets its full size here and is not resized afterwards, so pointers to records stay
// good while the stack changes. The desk is the screen below the menu bar: with a bar of 20 on 640
// by 480 it is {0, 20, 640, 460}.
window_manager::window_manager(object_painter painter, event_queue& events)
    : painter_(painter), events_(events), records_(max_windows) {
    const screen_mode& mode = painter_.screen.mode();
    metrics_ = metrics_for_screen(mode.width, mode.height);
    screen_ = {0, 0, mode.width, mode.height};
    desk_ = {0, metrics_.bar_h, mode.width, mode.height - metrics_.bar_h};
}

// Handle h lives in slot h - 1, and a free slot has handle 0. The comparison therefore turns away
// handles of removed windows, and the range check turns away 0, the desktop.
window_record* window_manager::find_record(int handle) {
    if (handle < 1 || handle > max_windows) return nullptr;
    window_record& w = records_[handle - 1];
    return w.handle == handle ? &w : nullptr;
}

const window_record* window_manager::record(int handle) const {
    return const_cast<window_manager*>(this)->find_record(handle);
}

// Takes the lowest free slot, so the handle of a removed window is given out again. The new window
// is neither open nor in the stack; -1 means that every slot is taken.
int window_manager::create(std::uint16_t owner, std::uint16_t parts, const ws_rect& largest) {
    for (int i = 0; i < max_windows; ++i) {
        window_record& w = records_[i];
        if (w.handle != 0) continue;
        w = window_record{};
        w.handle = i + 1;
        w.owner = owner;
        w.parts = parts;
        w.largest = largest.empty() ? desk_ : largest;
        return w.handle;
    }
    return -1;
}

// Only the size and the top edge are held. A window may reach past the left, right or bottom of
// the screen, and `visible_outline` clips it to the desk.
ws_rect window_manager::allowed_outline(const window_record& w, ws_rect o) const {
    o.w = std::max<int>(o.w, minimum_width(w.parts, metrics_));
    o.h = std::max<int>(o.h, minimum_height(w.parts, metrics_));
    o.y = std::max(o.y, desk_.y);  // the title bar never goes under the menu bar
    return o;
}

bool window_manager::open(int handle, const ws_rect& outline) {
    window_record* w = find_record(handle);
    if (!w || w->open) return false;
    // The snapshot has to come before the stack or an outline changes, as it works out visibility
    // from both.
    snapshot before = take_snapshot();
    w->current = w->previous = allowed_outline(*w, outline);
    w->open = true;
    stack_.push_back(handle);
    show_changes(before);
    return true;
}

bool window_manager::close(int handle) {
    window_record* w = find_record(handle);
    if (!w || !w->open) return false;
    snapshot before = take_snapshot();
    // The record keeps its handle, title and outline, so the window can be opened again.
    w->open = false;
    std::erase(stack_, handle);
    show_changes(before);
    return true;
}

bool window_manager::remove(int handle) {
    window_record* w = find_record(handle);
    if (!w) return false;
    // Closing comes first, while the record still exists: it takes the handle off the stack, where
    // the lookups elsewhere expect an existing record behind each entry.
    if (w->open) close(handle);
    *w = window_record{};
    return true;
}

void window_manager::remove_owner(std::uint16_t owner) {
    // The desktop tree first: it lives in the program's memory and may call
    // the program's code, neither of which may be used once it has gone.
    bool desktop_was_owned = desktop_tree_ != 0 && desktop_owner_ == owner;
    if (desktop_was_owned) {
        desktop_tree_ = 0;
        desktop_first_ = 0;
    }
    // Top first, so each close uncovers only what is really left below.
    for (auto it = stack_.rbegin(); it != stack_.rend();) {
        const window_record* w = record(*it);
        if (w && w->owner == owner) {
            remove(*it);
            // Removing an open window erases it from `stack_`, which invalidates the iterator, so
            // the walk starts again from the top.
            it = stack_.rbegin();
        } else {
            ++it;
        }
    }
    // What is left are windows the owner created but did not have open; these are not in the stack
    // and need no drawing.
    for (window_record& w : records_)
        if (w.handle != 0 && w.owner == owner) w = window_record{};
    // The closes above redraw only the desktop they uncover. The parts that were in view all along
    // still show the old tree and are drawn here.
    if (desktop_was_owned) draw_desktop(visible_outline(0));
}

int window_manager::find(int x, int y) const {
    // 0 is the answer both for a point off the screen and for one on the desktop.
    if (!screen_.contains(x, y)) return 0;
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (record(*it)->current.contains(x, y)) return *it;
    return 0;
}

bool window_manager::calc(int kind, std::uint16_t parts, const ws_rect& in, ws_rect& out) const {
    if (kind == 1)
        out = work_of_outline(in, parts, metrics_);
    else if (kind == 0)
        out = outline_of_work(in, parts, metrics_);
    else
        return false;
    return true;
}

frame_layout window_manager::layout(int handle) const {
    const window_record* w = record(handle);
    return w ? layout_frame(w->current, w->parts, metrics_) : frame_layout{};
}

// A record holds only the addresses of its title and info line. The text is read from the
// machine's memory for each drawing, so the program must keep the strings in place while the
// window uses them.
frame_look window_manager::look(int handle) const {
    frame_look l;
    const window_record* w = record(handle);
    if (!w) return l;
    const real_memory& m = painter_.memory;
    if (w->title) l.title = m.read_string(w->title, title_limit);
    if (w->info) l.info = m.read_string(w->info, title_limit);
    l.top = w->open && handle == top();
    l.sliders = w->sliders;
    return l;
}

// ---------------------------------------------------------------- visibility

region window_manager::visible_outline(int handle) const {
    std::vector<ws_rect> covers;
    if (handle == 0) {
        for (int h : stack_) covers.push_back(record(h)->current);
        return visible_rectangles(desk_, covers, desk_);
    }
    auto at = std::find(stack_.begin(), stack_.end(), handle);
    if (at == stack_.end()) return {};
    // Only the windows later in the stack lie above this one and can cover it.
    for (auto it = at + 1; it != stack_.end(); ++it) covers.push_back(record(*it)->current);
    return visible_rectangles(record(handle)->current, covers, desk_);
}

region window_manager::visible_work(int handle) const {
    if (handle == 0) return visible_outline(0);
    const window_record* w = record(handle);
    if (!w || !w->open) return {};
    return windows::intersect(visible_outline(handle), work_of_outline(w->current, w->parts, metrics_));
}

window_manager::snapshot window_manager::take_snapshot() const {
    snapshot s;
    s.top = top();
    for (int h : stack_) s.windows.push_back({h, record(h)->current, visible_outline(h)});
    s.desktop = visible_outline(0);
    return s;
}

// A window whose outline is unchanged needs only what it shows now and did not before: if 60 of
// its 100 columns were in view and a window above closes, the other 40 are fresh. A window that
// was opened, moved or sized does not match its old outline, so all it shows is fresh, except the
// pixels listed in `kept`.
void window_manager::show_changes(const snapshot& before, const kept_pixels& kept) {
    for (int h : stack_) {
        region now = visible_outline(h);
        region fresh = now;
        for (const auto& was : before.windows)
            if (was.handle == h && was.outline == record(h)->current) fresh = subtract(now, was.visible);
        for (const auto& [k, pixels] : kept)
            if (k == h) fresh = subtract(fresh, pixels);
        expose(h, fresh);
    }
    draw_desktop(subtract(visible_outline(0), before.desktop));
    // The top window's title bar is patterned, the others' plain.
    if (top() != before.top) {
        // Either handle may be 0, or the old top may have been closed; the check on the record
        // skips those.
        for (int h : {before.top, top()}) {
            const window_record* w = record(h);
            if (w && w->open) redraw_frame_part(h, layout_frame(w->current, w->parts, metrics_).title_bar);
        }
    }
}

// `fresh` must lie within what the window shows, because nothing here clips to the windows above.
// The handle must belong to an existing window.
void window_manager::expose(int handle, const region& fresh) {
    if (fresh.empty()) return;
    const window_record* w = record(handle);
    frame_layout f = layout_frame(w->current, w->parts, metrics_);
    draw_frame(painter_.screen, f, w->parts, look(handle), metrics_, fresh);
    counters_.frame_pixels += area(subtract(fresh, f.work));
    region work = windows::intersect(fresh, f.work);
    // The work area is cleared before the messages go out, so it is blank until the program draws.
    // Each rectangle gets its own message, and a program can draw just that piece.
    clear_rects(painter_.screen, work);
    for (const ws_rect& r : work) {
        send(handle, message_code::redraw, std::int16_t(r.x), std::int16_t(r.y), std::int16_t(r.w), std::int16_t(r.h));
        counters_.redraw_pixels += r.area();
    }
}

void window_manager::redraw_frame_part(int handle, const ws_rect& part) { redraw_frame_parts(handle, {part}); }

// Draws frame parts that are still in view and sends no redraw message, so the program's contents
// are not touched. Empty parts drop out, and a window that is closed or wholly covered draws
// nothing.
void window_manager::redraw_frame_parts(int handle, const region& parts) {
    const window_record* w = record(handle);
    if (!w || !w->open) return;
    region visible = visible_outline(handle), clips;
    for (const ws_rect& part : parts)
        if (!part.empty())
            for (const ws_rect& r : windows::intersect(visible, part)) clips.push_back(r);
    if (clips.empty()) return;
    draw_frame(painter_.screen, layout_frame(w->current, w->parts, metrics_), w->parts, look(handle), metrics_, clips);
    counters_.frame_pixels += area(clips);
}

// Passes through `expose`, so the programs are also asked to draw their work areas within the
// rectangle again.
void window_manager::redraw_area(const ws_rect& a) {
    for (int h : stack_) expose(h, windows::intersect(visible_outline(h), a));
    draw_desktop(windows::intersect(visible_outline(0), a));
}

void window_manager::send(int handle, std::uint16_t code, std::int16_t w4, std::int16_t w5, std::int16_t w6,
                          std::int16_t w7) {
    const window_record* w = record(handle);
    if (!w) return;
    ws_message m{
        code, 0, 0, std::uint16_t(handle), std::uint16_t(w4), std::uint16_t(w5), std::uint16_t(w6), std::uint16_t(w7)};
    events_.post_message(w->owner, m);
}

// ---------------------------------------------------------------- changes

void window_manager::bring_to_top(int handle) {
    // A window already on top costs no drawing. The caller must have checked that the window is
    // open, since a closed one would be put on the stack here.
    if (top() == handle) return;
    snapshot before = take_snapshot();
    std::erase(stack_, handle);
    stack_.push_back(handle);
    show_changes(before);
}

void window_manager::move_or_size(window_record& w, const ws_rect& outline) {
    ws_rect next = allowed_outline(w, outline);
    // A closed window has nothing on the screen, so only the record changes.
    if (!w.open) {
        w.previous = w.current;
        w.current = next;
        return;
    }
    if (next == w.current) return;
    snapshot before = take_snapshot();
    const ws_rect old = w.current;
    region was = visible_outline(w.handle);
    w.previous = old;
    w.current = next;
    kept_pixels kept;
    if (next.w == old.w && next.h == old.h) {
        // The same window elsewhere: what was on the screen and still shows
        // is copied, not drawn again.
        const int dx = next.x - old.x, dy = next.y - old.y;
        region moved;
        for (const ws_rect& r : was) moved.push_back(shifted(r, dx, dy));
        // A window 100 wide at x = -20 shows columns 0 to 79. Moved to x = 10, those land on 30 to
        // 109, and it now shows 10 to 109; so 30 to 109 are copied and only 10 to 29 are drawn and
        // asked of the program.
        region keep = intersect(moved, visible_outline(w.handle));
        // The copy must come before `show_changes`, which draws over the place the window has left
        // and would spoil the source pixels.
        copy_pixels(keep, dx, dy);
        kept.push_back({w.handle, keep});
    } else if (next.x == old.x && next.y == old.y) {
        // Sized from its top left corner: the work area that was shown and
        // still is keeps its pixels where they are; the frame moves.
        region was_work = windows::intersect(was, work_of_outline(old, w.parts, metrics_));
        region now_work = windows::intersect(visible_outline(w.handle), work_of_outline(next, w.parts, metrics_));
        // Only what was work area before and still is may be kept. When the window grows, its old
        // right and bottom borders fall inside the new work area and have to be replaced. If both
        // the corner and the size change, nothing is kept and all that shows is drawn again.
        kept.push_back({w.handle, intersect(was_work, now_work)});
    }
    show_changes(before, kept);
}

void window_manager::copy_pixels(const region& targets, int dx, int dy) {
    if (targets.empty()) return;
    framebuffer& fb = painter_.screen.frame();
    // Every source is read before any target is written: sources and
    // targets of one move overlap.
    std::vector<std::vector<std::uint8_t>> rows;
    for (const ws_rect& r : targets)
        for (int y = r.y; y < r.bottom(); ++y) {
            // A target pixel comes from dx, dy back. The source is on the screen because targets
            // are visible pieces shifted by that same distance.
            const std::uint8_t* from = &fb.at(r.x - dx, y - dy);
            rows.emplace_back(from, from + r.w);
        }
    std::size_t i = 0;
    for (const ws_rect& r : targets)
        for (int y = r.y; y < r.bottom(); ++y, ++i) std::copy(rows[i].begin(), rows[i].end(), &fb.at(r.x, y));
    counters_.copied_pixels += area(targets);
    // The pixels were written straight into the frame, so the new generation and the callback are
    // what announce the change.
    ++fb.generation;
    if (painter_.screen.on_frame_changed) painter_.screen.on_frame_changed();
}

// ---------------------------------------------------------------- attributes

bool window_manager::get(int handle, int code, words4& out) {
    out = {};
    if (handle == 0) {
        switch (code) {
            case attribute::work:
            case attribute::current:
            case attribute::previous:
            case attribute::full:
                out = words_of(desk_);
                return true;
            case attribute::top:
                out[0] = std::int16_t(top());
                return true;
            case attribute::first_visible:
                // Takes a fresh list of visible rectangles and falls through to hand out the
                // first. Each further call gives the next one, and past the end the answer is
                // still true but with all words 0, an empty rectangle. With two pieces, the third
                // call returns 0, 0, 0, 0.
                desktop_cursor_ = visible_work(0);
                desktop_next_ = 0;
                [[fallthrough]];
            case attribute::next_visible:
                if (desktop_next_ < desktop_cursor_.size()) out = words_of(desktop_cursor_[desktop_next_++]);
                return true;
            case attribute::desktop_tree:
                out = {std::int16_t(far_offset(desktop_tree_)), std::int16_t(far_segment(desktop_tree_)),
                       std::int16_t(desktop_first_), 0};
                return true;
            default:
                return false;
        }
    }
    window_record* w = find_record(handle);
    if (!w) return false;
    switch (code) {
        case attribute::title:
            out = {std::int16_t(far_offset(w->title)), std::int16_t(far_segment(w->title)), 0, 0};
            return true;
        case attribute::info:
            out = {std::int16_t(far_offset(w->info)), std::int16_t(far_segment(w->info)), 0, 0};
            return true;
        case attribute::work:
            out = words_of(work_of_outline(w->current, w->parts, metrics_));
            return true;
        case attribute::current:
            out = words_of(w->current);
            return true;
        case attribute::previous:
            out = words_of(w->previous);
            return true;
        case attribute::full:
            out = words_of(desk_);
            return true;
        case attribute::horizontal_position:
            out[0] = std::int16_t(w->sliders.h_position);
            return true;
        case attribute::vertical_position:
            out[0] = std::int16_t(w->sliders.v_position);
            return true;
        case attribute::horizontal_size:
            out[0] = std::int16_t(w->sliders.h_size);
            return true;
        case attribute::vertical_size:
            out[0] = std::int16_t(w->sliders.v_size);
            return true;
        case attribute::top:
            out[0] = std::int16_t(top());
            return true;
        // Each window has its own list and position, so walks over different windows do not
        // disturb each other. The list stays as it was at this call, even if the stack changes
        // during the walk.
        case attribute::first_visible:
            w->visible_cursor = visible_work(handle);
            w->next_visible = 0;
            [[fallthrough]];
        case attribute::next_visible:
            if (w->next_visible < w->visible_cursor.size()) out = words_of(w->visible_cursor[w->next_visible++]);
            return true;
        default:
            return false;
    }
}

bool window_manager::set(int handle, int code, const words4& in, std::uint16_t caller) {
    if (handle == 0) {
        if (code != attribute::desktop_tree) return false;
        desktop_tree_ = address_of(in);
        desktop_first_ = in[2];
        // The caller is remembered so that `remove_owner` can drop the tree when that program
        // goes.
        desktop_owner_ = caller;
        draw_desktop(visible_outline(0));
        return true;
    }
    window_record* w = find_record(handle);
    if (!w) return false;
    auto layout = [&] { return layout_frame(w->current, w->parts, metrics_); };
    // A new slider value moves or resizes its thumb: only the old and the
    // new thumb are drawn again, the rest of the track stays as it is.
    auto slider = [&](int& value, int wanted, bool is_size, bool vertical) {
        // Values run from 0 to 1000, and a size may also be -1: a wanted 1200 becomes 1000, a
        // position of -5 becomes 0, a size of -7 becomes -1.
        wanted = is_size && wanted < 0 ? -1 : std::clamp(wanted, 0, 1000);
        if (value == wanted) return;
        const slider_values& s = w->sliders;
        const frame_layout f = layout();
        // `value` refers to one of the fields read here through `s`, so the same call gives the
        // old thumb before the assignment and the new one after it.
        auto thumb = [&] {
            return vertical ? thumb_rect(f.vertical_track, true, s.v_size, s.v_position, metrics_)
                            : thumb_rect(f.horizontal_track, false, s.h_size, s.h_position, metrics_);
        };
        ws_rect before = thumb();
        value = wanted;
        ws_rect after = thumb();
        // A small change can leave the thumb on the same pixels; the value is stored and nothing
        // is drawn.
        if (before == after) return;
        // An empty thumb has no place of its own, and joining it to the other could stretch the
        // area drawn, so only the one that exists is used.
        if (before.empty() || after.empty()) {
            redraw_frame_parts(handle, {before.empty() ? after : before});
            return;
        }
        // Both thumbs lie in the one track: the stretch of it from one to
        // the other is drawn in one pass rather than each piece in its own.
        const int x = std::min(before.x, after.x), y = std::min(before.y, after.y);
        redraw_frame_parts(handle, {{x, y, std::max(before.right(), after.right()) - x,
                                     std::max(before.bottom(), after.bottom()) - y}});
    };
    switch (code) {
        case attribute::title:
            // There is no check for an equal address, so a program that has changed the text in
            // place can set the same address again to have the bar redrawn.
            w->title = address_of(in);
            redraw_frame_part(handle, layout().title_bar);
            return true;
        case attribute::info:
            w->info = address_of(in);
            redraw_frame_part(handle, layout().info_line);
            return true;
        case attribute::current:
            move_or_size(*w, rect_of(in));
            return true;
        case attribute::horizontal_position:
            slider(w->sliders.h_position, in[0], false, false);
            return true;
        case attribute::vertical_position:
            slider(w->sliders.v_position, in[0], false, true);
            return true;
        case attribute::horizontal_size:
            slider(w->sliders.h_size, in[0], true, false);
            return true;
        case attribute::vertical_size:
            slider(w->sliders.v_size, in[0], true, true);
            return true;
        case attribute::top:
            // A closed window is left where it is, though the call still answers true.
            if (w->open) bring_to_top(handle);
            return true;
        default:
            return false;
    }
}

}  // namespace host::windows

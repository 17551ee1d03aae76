// Drawing every object type. Each object is drawn whole inside its own
// rectangle, then its state on top: selected inverted, disabled greyed.
#include <algorithm>
#include <string>

#include "host/window_services/objects.h"
#include "host/window_services/objects_pen.h"

namespace host::objects {

namespace {

struct draw_job {
    const object_painter& painter;
    pen& p;
    far_address tree;
    ws_rect clip;
};

// What a text with a template shows: the template with each '_' replaced
// by the next character of its value. Places an editable field has not had
// typed keep their '_'; those of a text shown only are blank.
std::string field_display(const real_memory& m, const text_descriptor& d, bool editable) {
    std::string value = m.read_string(d.text, d.text_length > 0 ? std::size_t(d.text_length) : 256);
    if (!d.template_text) return value;
    std::string shown = m.read_string(d.template_text, d.template_length > 0 ? std::size_t(d.template_length) : 256);
    std::size_t next = 0;
    for (auto& c : shown)
        if (c == '_') c = next < value.size() ? value[next++] : editable ? '_' : ' ';
    return shown;
}

int justified_x(const ws_rect& r, int width, int justify) {
    if (justify == 1) return r.x + r.w - width;
    if (justify == 2) return r.x + (r.w - width) / 2;
    return r.x;
}

void draw_box(draw_job& job, const tree_object& o, const ws_rect& r) {
    std::uint32_t v = o.spec;
    int pat = int(box::pattern(v));
    int colour = int(box::interior_colour(v));
    // A two-colour screen shows a coloured pattern (the desktop's green) as
    // sparse grey dots rather than as dense black.
    if (job.p.screen().mode().colours <= 2 && colour > colours::black && pat >= 1 && pat <= 6) pat = std::min(pat, 3);
    if (pat == 0)
        job.p.fill(r, colours::white);
    else if (pat == 7)
        job.p.fill(r, colour);
    else
        job.p.pattern(r, colour, pat);
    int t = box::frame_thickness(v);
    if (t) job.p.frame(r, int(box::frame_colour(v)), t);
    if (o.state & state_outlined) {
        // The double border of dialogs: a white ring, then a black line.
        job.p.frame(r, colours::white, -3);
        job.p.frame({r.x - 3, r.y - 3, r.w + 6, r.h + 6}, colours::black, 1);
    }
}

void draw_text_object(draw_job& job, const tree_object& o, const ws_rect& r) {
    const real_memory& m = job.painter.memory;
    text_descriptor d{};
    read_record(m, o.spec, d);
    bool small = d.font == 1;
    cell_size c = small ? small_cell(job.p.screen()) : normal_cell(job.p.screen());
    std::string s = field_display(m, d, o.type == type_edit_text);
    if (o.type == type_edit_text) job.p.fill(r, colours::white);
    int colour = d.colour ? d.colour : colours::black;
    job.p.text(justified_x(r, job.p.text_width(s, small), d.justify), r.y + (r.h - c.h) / 2, s, colour, small);
}

void draw_button(draw_job& job, const tree_object& o, const ws_rect& r) {
    job.p.fill(r, colours::white);
    job.p.frame(r, colours::black, 1);
    if (o.flags & flag_default) job.p.frame(r, colours::black, -2);  // the default answer is framed thicker
    std::string s = job.painter.memory.read_string(o.spec, 128);
    cell_size c = normal_cell(job.p.screen());
    job.p.text(justified_x(r, job.p.text_width(s), 2), r.y + (r.h - c.h) / 2, s);
}

void draw_string(draw_job& job, const tree_object& o, const ws_rect& r) {
    std::string s = job.painter.memory.read_string(o.spec, 256);
    cell_size c = normal_cell(job.p.screen());
    int y = r.y + (r.h - c.h) / 2;
    if (o.state & state_checked) {
        char mark = char(0xFB);  // the check mark of code page 437
        job.p.text(r.x, y, std::string_view(&mark, 1));
    }
    job.p.text(r.x, y, s);
}

void draw_group(draw_job& job, const tree_object& o, const ws_rect& r) {
    cell_size c = normal_cell(job.p.screen());
    ws_rect f{r.x, r.y + c.h / 2, r.w, r.h - c.h / 2};
    job.p.frame(f, colours::black, 1);
    std::string s = job.painter.memory.read_string(o.spec, 128);
    if (s.empty()) return;
    std::string caption = " " + s + " ";
    job.p.fill({r.x + c.w, r.y, job.p.text_width(caption), c.h}, colours::white);
    job.p.text(r.x + c.w, r.y, caption);
}

raster_view memory_raster(far_address data, int w, int h) { return {data, w, h, (w + 15) / 16, 0, 1}; }

void mono(draw_job& job, far_address data, int w, int h, int x, int y, int colour) {
    if (!data || w <= 0 || h <= 0) return;
    raster_view screen{};
    job.p.screen().copy_mono_raster(write_modes::transparent, colour, colours::white, memory_raster(data, w, h),
                                    {0, 0, w - 1, h - 1}, screen, {x, y, x + w - 1, y + h - 1});
}

void draw_image(draw_job& job, const tree_object& o, const ws_rect& r) {
    image_descriptor d{};
    read_record(job.painter.memory, o.spec, d);
    int colour = d.colour ? d.colour : colours::black;
    mono(job, d.data, d.bytes_per_line * 8, d.height, r.x + d.x, r.y + d.y, colour);
}

void draw_icon(draw_job& job, const tree_object& o, const ws_rect& r) {
    const real_memory& m = job.painter.memory;
    icon_descriptor d{};
    read_record(m, o.spec, d);
    bool selected = o.state & state_selected;
    int x = r.x + d.icon_x, y = r.y + d.icon_y;
    // The mask clears the icon's shape, the image draws into it; selected, the two swap colours.
    mono(job, d.mask, d.icon_w, d.icon_h, x, y, selected ? colours::black : colours::white);
    mono(job, d.image, d.icon_w, d.icon_h, x, y, selected ? colours::white : colours::black);
    if (char letter = char(d.letter & 0xFF)) {
        int colour = (d.letter >> 8) & 0x0F;
        if (colour == 0) colour = colours::black;
        job.p.text(r.x + d.letter_x, r.y + d.letter_y, std::string_view(&letter, 1), selected ? colours::white : colour,
                   true);
    }
    ws_rect label{r.x + d.label_x, r.y + d.label_y, d.label_w, d.label_h};
    std::string s = d.label ? m.read_string(d.label, 64) : std::string();
    if (label.empty()) return;
    job.p.fill(label, selected ? colours::black : colours::white);
    cell_size c = small_cell(job.p.screen());
    job.p.text(justified_x(label, job.p.text_width(s, true), 2), label.y + (label.h - c.h) / 2, s,
               selected ? colours::white : colours::black, true);
}

// Type 24: the program draws the object itself. It is called at the far
// address in the object's line_block with ES:BX = the 30-byte parameter block
// and answers in AX the state bits it left for us to draw.
std::uint16_t call_program(draw_job& job, int n, const tree_object& o, const ws_rect& r, std::uint16_t previous_state) {
    const object_painter& pt = job.painter;
    line_block block{};
    if (!read_record(pt.memory, o.spec, block) || !block.draw || !pt.callback_block) return 0;
    real_memory& m = pt.memory;
    far_address b = pt.callback_block;
    m.write32(b + 0, job.tree);
    m.write16(b + 4, std::uint16_t(n));
    m.write16(b + 6, previous_state);
    m.write16(b + 8, o.state);
    const std::int16_t words[8] = {std::int16_t(r.x),        std::int16_t(r.y),        std::int16_t(r.w),
                                   std::int16_t(r.h),        std::int16_t(job.clip.x), std::int16_t(job.clip.y),
                                   std::int16_t(job.clip.w), std::int16_t(job.clip.h)};
    for (int i = 0; i < 8; ++i) m.write16(b + 10 + 2 * std::uint32_t(i), std::uint16_t(words[i]));
    m.write32(b + 26, block.parameter);

    // The program draws with its own graphics settings, the ones it had
    // when it called us: it remembers them and skips settings it believes
    // current. What it leaves is its state after the whole call; our own
    // settings and clip come back for the objects still to draw.
    workstation& ws = job.p.screen();
    auto put = [&ws](const drawing_attributes& a) {
        ws.attributes() = a;
        ws.set_clip(a.clip_on, a.clip);
        ws.set_text_height(a.text_cell_height);
    };
    drawing_attributes ours = ws.attributes();
    put(job.p.saved());
    registers regs;
    regs.es = far_segment(b);
    regs.bx = far_offset(b);
    regs.ax = o.state;
    bool called = pt.interrupts.call(block.draw, regs);
    job.p.restore_to(ws.attributes());
    put(ours);
    return called ? regs.ax : 0;
}

void draw_one(draw_job& job, int n, const tree_object& o, const ws_rect& r) {
    if (windows::intersect(r, job.clip).empty()) return;
    std::uint16_t left_to_draw = o.state;
    switch (o.type) {
        case type_box:
        case type_root:
            draw_box(job, o, r);
            break;
        case type_text:
        case type_edit_text:
            draw_text_object(job, o, r);
            break;
        case type_button:
            draw_button(job, o, r);
            break;
        case type_string:
        case type_title:
            draw_string(job, o, r);
            break;
        case type_group:
            draw_group(job, o, r);
            break;
        case type_image:
            draw_image(job, o, r);
            break;
        case type_icon:
            draw_icon(job, o, r);
            left_to_draw &= ~state_selected;  // the icon shows its selection itself
            break;
        case type_program:
            left_to_draw = call_program(job, n, o, r, o.state);
            break;
        default:
            break;
    }
    if (left_to_draw & state_selected) {
        if (o.type == type_button)
            job.p.invert({r.x + 1, r.y + 1, r.w - 2, r.h - 2});
        else
            job.p.invert(r);
    }
    if (left_to_draw & state_disabled) job.p.grey(r);
}

void draw_tree(draw_job& job, int n, int depth, int parent_x, int parent_y, int budget) {
    const real_memory& m = job.painter.memory;
    tree_object o = read_object(m, job.tree, n);
    if (o.flags & flag_hidden) return;
    ws_rect r{parent_x + o.x, parent_y + o.y, o.w, o.h};
    draw_one(job, n, o, r);
    if (depth <= 0 || budget <= 0) return;
    int child = o.first_child;
    for (int steps = 0; child > n && steps < walk_limit; ++steps) {
        int after = std::int16_t(object_word(m, job.tree, child, field::next));
        draw_tree(job, child, depth - 1, r.x, r.y, budget - 1);
        child = after;
    }
}

}  // namespace

void draw_objects(const object_painter& painter, far_address tree, int start, int depth, const ws_rect& clip) {
    if (start < 0) return;
    pen p(painter.screen);
    ws_rect c = windows::intersect(clip, p.whole_screen());
    if (!p.clip(c)) return;
    int px = 0, py = 0;
    int parent = parent_of(painter.memory, tree, start);
    if (parent >= 0 && !offset(painter.memory, tree, parent, px, py)) return;
    draw_job job{painter, p, tree, c};
    draw_tree(job, start, depth, px, py, 64);
}

void change(const object_painter& painter, far_address tree, int n, const ws_rect& clip, std::uint16_t state,
            bool redraw) {
    real_memory& m = painter.memory;
    tree_object o = read_object(m, tree, n);
    std::uint16_t previous = o.state;
    set_object_word(m, tree, n, field::state, state);
    if (!redraw) return;
    ws_rect r = screen_rect_of(m, tree, n);
    ws_rect c = windows::intersect(clip.empty() ? r : clip, r);
    if (o.type == type_program && (previous ^ state) == state_selected) {
        // Only the selection changed: the program inverts the line itself.
        pen p(painter.screen);
        if (!p.clip(c)) return;
        draw_job job{painter, p, tree, c};
        o.state = state;
        call_program(job, n, o, r, previous);
        return;
    }
    // Transparent objects show their parent through them: draw from there.
    int parent = parent_of(m, tree, n);
    int from = parent >= 0 ? parent : n;
    draw_objects(painter, tree, from, from == n ? 8 : 9, c);
}

}  // namespace host::objects

/*
 * Runs a dialog tree against input events, working directly on the tree in real memory, and keeps
 * note of which tree a dump shows. The runner feeds events to a session until handle() yields a
 * value; the session passes keys to its field editor and button events to the press, pointer and
 * release handling. Texts and states are read afresh from the tree and written back to it, while
 * the session holds the cursor and the exit object being pressed. The cursor is drawn in
 * exclusive-or, so it must be taken away before its field or position changes.
 */
#include "host/window_services/dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "host/window_services/dump_text.h"
#include "host/window_services/objects_pen.h"

namespace host {

using namespace objects;

namespace {

namespace keys {
// Scan codes are the high byte of a key code; the low byte is the character, 0 for a key that
// types none.
constexpr std::uint8_t enter_scan = 0x1C, keypad_enter_scan = 0x72, tab_scan = 0x0F, backspace_scan = 0x0E,
                       escape_scan = 0x01, delete_scan = 0x53, left_scan = 0x4B, right_scan = 0x4D, up_scan = 0x48,
                       down_scan = 0x50, home_scan = 0x47, end_scan = 0x4F;
// Either of the two low bits counts as Shift, which makes Tab go backwards.
constexpr std::uint16_t shift_bits = 0x03;
}  // namespace keys

constexpr int outline_margin = 3;  // the double border of an outlined root
// Pixels allowed on each axis, inclusive: a second press 4 away still pairs with the first, one 5
// away does not.
constexpr int double_click_slop = 4;

bool is_file_char(char c) {
    // The character tests of <cctype> are undefined for negative values, which a plain char above
    // 0x7F may be.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

}  // namespace

// Control characters and 0x7F are refused for all classes before the class is looked at. The
// letter, file, pattern and path classes also raise the character to upper case, so the caller
// must store the result and not what was typed.
char validated_char(char typed, char validation_class) {
    unsigned char u = static_cast<unsigned char>(typed);
    if (u < 0x20 || u == 0x7F) return 0;
    char upper = char(std::toupper(u));
    switch (validation_class) {
        case validation_digit:
            return std::isdigit(u) ? typed : 0;
        case validation_letter:
            return std::isalpha(u) ? upper : 0;
        case validation_file:
            return is_file_char(typed) ? upper : 0;
        case validation_pattern:
            return is_file_char(typed) || typed == '?' || typed == '*' ? upper : 0;
        case validation_path:
            // The dot is accepted here but not by is_file_char, so in a file or pattern position
            // it is refused, and key() can take it as the jump to the second part.
            return is_file_char(typed) || std::string_view("?*:\\.").find(typed) != std::string_view::npos ? upper : 0;
        default:
            return typed;  // any printable character
    }
}

int click_counter::press(int x, int y, std::uint32_t time_ms, std::uint32_t double_click_ms) {
    // The unsigned difference stays right when the millisecond clock wraps: a press at 5 after one
    // at 0xFFFFFFFB is 10 ms later.
    bool second = have_last_ && time_ms - time_ <= double_click_ms && std::abs(x - x_) <= double_click_slop &&
                  std::abs(y - y_) <= double_click_slop;
    // A double click ends a pair: the next press starts counting afresh.
    have_last_ = !second;
    // The position and time are stored after a double click too, but have_last_ keeps the next
    // press from using them.
    x_ = x;
    y_ = y;
    time_ = time_ms;
    return second ? 2 : 1;
}

// ------------------------------------------------------------ one run

dialog_session::dialog_session(const object_painter& painter, far_address tree, int first_edit, click_counter& clicks,
                               std::uint32_t double_click_ms)
    : painter_(painter), tree_(tree), clicks_(clicks), double_click_ms_(double_click_ms) {
    // Fields in tree order: objects are numbered from the root outwards.
    for (int n = 0; n < walk_limit; ++n) {
        // walk_limit ends the walk even if the tree has no object flagged as last.
        tree_object o = object(n);
        if ((o.flags & flag_editable) && o.type == type_edit_text && !(o.flags & flag_hidden) &&
            !(o.state & state_disabled))
            fields_.push_back(n);
        if (o.flags & flag_last) break;
    }
    // A first_edit of 0 leaves field_ at -1, so no cursor shows until a field is chosen. A number
    // that is not a usable field falls back to the first one.
    if (first_edit > 0 && std::find(fields_.begin(), fields_.end(), first_edit) != fields_.end())
        field_ = first_edit;
    else if (first_edit > 0 && !fields_.empty())
        field_ = fields_.front();
    // The cursor begins after the last character, ready for appending. It is not drawn until
    // start().
    if (field_ >= 0) cursor_ = int(value_of(field_).size());
}

// Returns a copy as the tree stands now. A copy taken before set_state() is out of date afterwards
// and has to be read again.
tree_object dialog_session::object(int n) const { return read_object(painter_.memory, tree_, n); }

// Works out where each character of a value is displayed. The value holds the characters for the
// '_' places and not the template's fixed text: with "________.___" and a text_length of 12,
// capacity is 11, position 7 is at column 7, position 8 at column 9, and second_part is 8.
dialog_session::field_shape dialog_session::shape_of(int n) const {
    const real_memory& m = painter_.memory;
    text_descriptor d{};
    read_record(m, object(n).spec, d);
    field_shape s;
    std::string tmpl = d.template_text
                           ? m.read_string(d.template_text, std::size_t(std::max<int>(d.template_length, 1)))
                           : std::string();
    // One character of text_length is kept back from the value, and a length of 0 gives a capacity
    // of 0 rather than -1.
    int limit = std::max(0, d.text_length - 1);
    if (tmpl.empty()) {
        s.capacity = limit;
        for (int i = 0; i <= limit; ++i) s.columns.push_back(i);
    } else {
        for (int i = 0; i < int(tmpl.size()); ++i) {
            if (tmpl[std::size_t(i)] == '_' && s.capacity < limit) {
                s.columns.push_back(i);
                ++s.capacity;
            } else if (tmpl[std::size_t(i)] == '.' && s.second_part < 0 && s.capacity > 0 && s.capacity < limit) {
                s.second_part = s.capacity;
            }
        }
        // The extra column is where the cursor stands after a full value. It also means columns is
        // not empty, which show_cursor() relies on when it clamps its index.
        s.columns.push_back(s.columns.empty() ? int(tmpl.size()) : s.columns.back() + 1);
    }
    s.validation = d.validation ? m.read_string(d.validation, std::size_t(s.capacity) + 1) : std::string();
    // Exactly one class for each position: a short validation text is filled up with the class
    // that takes any printable character, a long one is cut.
    s.validation.resize(std::size_t(s.capacity), validation_any);
    return s;
}

std::string dialog_session::value_of(int n) const {
    const real_memory& m = painter_.memory;
    text_descriptor d{};
    read_record(m, object(n).spec, d);
    return m.read_string(d.text, std::size_t(std::max<int>(d.text_length, 1)));
}

void dialog_session::set_value(int n, const std::string& v) {
    real_memory& m = painter_.memory;
    text_descriptor d{};
    read_record(m, object(n).spec, d);
    // A value that does not fit is dropped whole, not shortened; the longest one written has
    // text_length - 1 characters.
    if (int(v.size()) >= d.text_length) return;  // never past the buffer
    m.write_string(d.text, v);
}

// Drawing begins at the parent so that its background is painted again under the object, with the
// clip holding the work to the object's own rectangle.
void dialog_session::redraw_object(int n) {
    int parent = parent_of(painter_.memory, tree_, n);
    draw_objects(painter_, tree_, parent >= 0 ? parent : n, 8, screen_rect_of(painter_.memory, tree_, n));
}

void dialog_session::show_cursor(bool on) {
    // The flag keeps the drawing strictly in pairs. Inverting twice for the same request would
    // remove a cursor that should show, or leave a stray one behind.
    if (field_ < 0 || cursor_shown_ == on) return;
    cursor_shown_ = on;
    field_shape s = shape_of(field_);
    ws_rect r = screen_rect_of(painter_.memory, tree_, field_);
    int column = s.columns[std::size_t(std::clamp(cursor_, 0, int(s.columns.size()) - 1))];
    cell_size c = normal_cell(painter_.screen);
    int top = r.y + (r.h - c.h) / 2;
    pen p(painter_.screen);
    if (p.clip(r)) p.invert({r.x + column * c.w, top, 2, c.h});  // exclusive-or: drawn twice it is gone
}

// The old cursor is inverted away while field_ and cursor_ still say where it was drawn; changing
// them first would leave it on the screen.
void dialog_session::move_to_field(int n, int position) {
    show_cursor(false);
    field_ = n;
    cursor_ = std::clamp(position, 0, int(value_of(n).size()));
    show_cursor(true);
}

int dialog_session::field_step(int direction) const {
    if (fields_.empty()) return -1;
    auto at = std::find(fields_.begin(), fields_.end(), field_);
    // With no current field in the list, going forward enters at the first field and going back at
    // the last.
    if (at == fields_.end()) return direction > 0 ? fields_.front() : fields_.back();  // no cursor yet
    int i = int(at - fields_.begin());
    int count = int(fields_.size());
    // The added count keeps the remainder from being negative: from field 0 of 3, a step of -1
    // gives (-1 + 3) % 3 = 2, the last field.
    return fields_[std::size_t(((i + direction) % count + count) % count)];
}

void dialog_session::start() { show_cursor(true); }

void dialog_session::finish() { show_cursor(false); }

void dialog_session::set_state(int n, std::uint16_t state) {
    // Drawn within the object: dialog parts do not overlap.
    change(painter_, tree_, n, screen_rect_of(painter_.memory, tree_, n), state, true);
}

// Ends the run by giving handle() a value to return. Object 5 reached by a double click comes back
// as 0x8005.
std::optional<int> dialog_session::exit_with(int n, bool double_click) {
    show_cursor(false);
    return double_click ? (n | 0x8000) : n;
}

void dialog_session::key(std::uint16_t code, std::uint16_t shift) {
    std::uint8_t scan = std::uint8_t(code >> 8);
    char typed = char(code & 0xFF);
    if (scan == keys::tab_scan) {
        // The large position is cut by move_to_field() to the length of the value, so the cursor
        // lands behind the text: at 8 in a value of 8 characters.
        move_to_field(field_step((shift & keys::shift_bits) ? -1 : 1), 1 << 12);
        return;
    }
    if (scan == keys::down_scan || scan == keys::up_scan) {
        if (field_ >= 0 && typed == 0) move_to_field(field_step(scan == keys::down_scan ? 1 : -1), 1 << 12);
        return;
    }
    if (field_ < 0) return;
    std::string v = value_of(field_);
    field_shape s = shape_of(field_);
    // Clamped again because the text is read from memory each time and may be shorter than when
    // cursor_ was set.
    int at = std::clamp(cursor_, 0, int(v.size()));
    bool changed = false;
    // The test for 0 tells the arrow from the keypad digit with the same scan code: 0x4B00 moves
    // left, while 0x4B34 goes on to be typed as '4'.
    if (scan == keys::left_scan && typed == 0)
        at = std::max(0, at - 1);
    else if (scan == keys::right_scan && typed == 0)
        at = std::min(int(v.size()), at + 1);
    else if (scan == keys::home_scan && typed == 0)
        at = 0;
    else if (scan == keys::end_scan && typed == 0)
        at = int(v.size());
    else if (scan == keys::backspace_scan) {
        if (at > 0) {
            v.erase(std::size_t(at - 1), 1);
            --at;
            changed = true;
        }
    } else if (scan == keys::delete_scan && typed == 0) {
        if (at < int(v.size())) {
            v.erase(std::size_t(at), 1);
            changed = true;
        }
    } else if (scan == keys::escape_scan) {
        v.clear();
        at = 0;
        changed = true;
    } else if (typed == '.' && s.second_part >= 0 && at <= s.second_part &&
               !validated_char(typed, s.validation[std::size_t(std::min(at, s.capacity - 1))])) {
        // A dot the field does not take ends the first part, as it does in a
        // file name: blanks fill it to the template's '.', and the cursor
        // goes on to the second part, which is kept.
        std::string rest = int(v.size()) > s.second_part ? v.substr(std::size_t(s.second_part)) : std::string();
        // With second_part 8 and the cursor at 3, "LETTERS TXT" becomes "LET     TXT": what stood
        // between the cursor and the second part is replaced by blanks. The test above ensures
        // that the number of blanks is not negative.
        v = v.substr(0, std::size_t(at)) + std::string(std::size_t(s.second_part - at), ' ') + rest;
        at = s.second_part;
        changed = true;
    } else if (typed != 0 && int(v.size()) < s.capacity) {
        // The index is valid because at is no more than the length, which is below capacity here.
        // A full field ignores the key.
        if (char c = validated_char(typed, s.validation[std::size_t(at)])) {
            v.insert(std::size_t(at), 1, c);
            ++at;
            changed = true;
        }
    }
    // Taken away before the redraw, which would paint over the cursor and make the next inversion
    // draw one instead of removing it.
    show_cursor(false);
    if (changed) {
        set_value(field_, v);
        redraw_object(field_);
    }
    cursor_ = at;
    show_cursor(true);
}

std::optional<int> dialog_session::press(const input_event& e) {
    // Counted before the object is looked up, so a press on nothing or on a disabled object also
    // takes part in the pairing.
    int clicks = clicks_.press(e.x, e.y, e.time_ms, double_click_ms_);
    int n = find(painter_.memory, tree_, 0, 8, e.x, e.y);
    if (n < 0) return std::nullopt;
    tree_object o = object(n);
    if (o.state & state_disabled) return std::nullopt;
    if (o.flags & flag_editable) {
        field_shape s = shape_of(n);
        ws_rect r = screen_rect_of(painter_.memory, tree_, n);
        // Half a cell is added to pick the nearest gap between characters: with cells 8 wide, 11
        // pixels in gives column 1 and 13 gives column 2.
        int column = (e.x - r.x + normal_cell(painter_.screen).w / 2) / normal_cell(painter_.screen).w;
        int position = 0;
        while (position + 1 < int(s.columns.size()) && s.columns[std::size_t(position)] < column) ++position;
        // A press beyond the text puts the cursor at its end, since the position is clamped to the
        // value's length.
        move_to_field(n, position);
    }
    if (o.flags & flag_radio) {
        int parent = parent_of(painter_.memory, tree_, n);
        // The sibling chain ends where a link leads back to the parent, whose number is not above
        // itself. A root has parent -1 and skips the loop, and the step count stops a chain that
        // circles.
        for (int child = parent >= 0 ? object(parent).first_child : -1, steps = 0; child > parent && steps < walk_limit;
             ++steps) {
            tree_object c = object(child);
            if (child != n && (c.flags & flag_radio) && (c.state & state_selected))
                set_state(child, std::uint16_t(c.state & ~state_selected));
            child = c.next;
        }
        // A radio button already selected stays so; pressing it again does not clear it.
        if (!(o.state & state_selected)) set_state(n, std::uint16_t(o.state | state_selected));
    } else if ((o.flags & flag_selectable) && !(o.flags & flag_exit)) {
        // Exit objects are left out because their selected state shows whether they are held, and
        // a toggle here would upset that.
        set_state(n, std::uint16_t(o.state ^ state_selected));
    }
    // Tested before the plain exit flag, so an object with both ends the dialog at the press.
    if (o.flags & flag_touch_exit) return exit_with(n, clicks == 2);
    if (o.flags & flag_exit) {
        tracking_ = n;
        // Noted at the press because releases do not pass through the click counter.
        tracking_double_ = clicks == 2;
        // The state is read again since the radio branch may have changed it after o was copied.
        if (!(object(n).state & state_selected)) set_state(n, std::uint16_t(object(n).state | state_selected));
    }
    return std::nullopt;
}

void dialog_session::pointer(const input_event& e) {
    if (tracking_ < 0) return;
    bool inside = screen_rect_of(painter_.memory, tree_, tracking_).contains(e.x, e.y);
    std::uint16_t s = object(tracking_).state;
    // Redraws just when the pointer crosses the object's edge, not at each movement inside or
    // outside it.
    if (inside != bool(s & state_selected))
        set_state(tracking_, inside ? std::uint16_t(s | state_selected) : std::uint16_t(s & ~state_selected));
}

std::optional<int> dialog_session::release(const input_event& e) {
    if (tracking_ < 0) return std::nullopt;
    int n = tracking_;
    tracking_ = -1;
    pointer(e);
    if (object(n).state & state_selected) return exit_with(n, tracking_double_);
    return std::nullopt;
}

std::optional<int> dialog_session::handle(const input_event& e) {
    using kind = input_event::kind;
    switch (e.what) {
        case kind::key_pressed: {
            std::uint8_t scan = std::uint8_t(e.key >> 8);
            // Enter is dealt with here and does not reach key(). The first default object that is
            // neither hidden nor disabled is lit and returned; without one, Enter moves on to the
            // next field.
            if (scan == keys::enter_scan || scan == keys::keypad_enter_scan) {
                for (int n = 0; n < walk_limit; ++n) {
                    tree_object o = object(n);
                    if ((o.flags & flag_default) && !(o.flags & flag_hidden) && !(o.state & state_disabled)) {
                        set_state(n, std::uint16_t(o.state | state_selected));
                        return exit_with(n, false);
                    }
                    if (o.flags & flag_last) break;
                }
                if (field_ >= 0) move_to_field(field_step(1), 1 << 12);
                return std::nullopt;
            }
            key(e.key, e.shift);
            return std::nullopt;
        }
        case kind::button_pressed:
            // Presses without the left button are ignored.
            if (e.buttons & 1) return press(e);
            return std::nullopt;
        case kind::button_released:
            return release(e);
        case kind::pointer_moved:
            pointer(e);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// ------------------------------------------------------------ the runner

dialog_runner::dialog_runner(const object_painter& painter, int top_margin, hooks h)
    : painter_(painter), top_margin_(top_margin), hooks_(std::move(h)) {}

// Writes the new position into the tree itself, so later drawing and hit tests use it, and
// remembers the tree for reserve() and drawn_whole().
ws_rect dialog_runner::center(far_address tree) {
    real_memory& m = painter_.memory;
    tree_object root = read_object(m, tree, 0);
    const screen_mode& mode = painter_.screen.mode();
    int margin = (root.state & state_outlined) ? outline_margin : 0;
    int x = (mode.width - root.w) / 2;
    int room = mode.height - top_margin_;
    // With a height of 200, a top margin of 20 and an outlined root 100 high, 106 fits in 180 and
    // y is 20 + 40 = 60. A root 190 high does not fit, so it is centred on the full height at y =
    // 5.
    int y = root.h + 2 * margin <= room ? top_margin_ + (room - root.h) / 2 : (mode.height - root.h) / 2;
    // Keeps the border on the screen at the left and top; a root that is too large runs over at
    // the right and bottom.
    root.x = std::int16_t(std::max(margin, x));
    root.y = std::int16_t(std::max(margin, y));
    write_object(m, tree, 0, root);
    last_centred_ = tree;
    return {root.x - margin, root.y - margin, root.w + 2 * margin, root.h + 2 * margin};
}

void dialog_runner::reserve(const ws_rect&) {
    reserved_ = true;
    // A tree that is shown but not run, such as a progress box, gets into dumps this way. An alert
    // on screen keeps its place.
    if (last_centred_ && shown_.kind != "alert") shown_ = {last_centred_, "dialog", -1};
}

void dialog_runner::drawn_whole(far_address tree) {
    if (reserved_ && tree == last_centred_ && shown_.kind == "dialog") shown_ = {tree, "dialog", -1};
}

void dialog_runner::release() {
    reserved_ = false;
    // An alert's entry is left alone here, as this call gives up a dialog's area.
    if (shown_.kind == "dialog") shown_ = {};
}

int dialog_runner::run_modal(far_address tree, int first_edit, const std::string& name) {
    // Read once for each run, so a change of the setting takes effect at the next dialog.
    std::uint32_t dc = hooks_.double_click_ms ? hooks_.double_click_ms() : 300;
    dialog_session session(painter_, tree, first_edit, clicks_, dc);
    if (hooks_.modal_begin) hooks_.modal_begin(name);
    session.start();
    std::optional<int> result;
    while (!result) result = session.handle(hooks_.next_input());
    session.finish();
    if (hooks_.modal_end) hooks_.modal_end();
    return *result;
}

int dialog_runner::run(far_address tree, int first_edit) {
    on_screen before = shown_;
    shown_ = {tree, "dialog", -1};
    std::string name = hooks_.name_of ? hooks_.name_of(tree) : std::string("dialog");
    int result = run_modal(tree, first_edit, name);
    // While an area is reserved the dialog is still on the screen after its run and stays in dumps
    // until release(); otherwise the earlier entry comes back.
    shown_ = reserved_ ? shown_ : before;
    return result;
}

// Gives null when nothing is shown. The "tree" key is null for an alert and for a dialog whose
// address has no resource index.
nlohmann::json dialog_runner::dump(const std::function<int(far_address)>& resource_index_of) const {
    if (!shown_.tree) return nullptr;
    const real_memory& m = painter_.memory;
    nlohmann::json objects_json = nlohmann::json::array();
    for (int n = 0; n < walk_limit; ++n) {
        tree_object o = read_object(m, shown_.tree, n);
        ws_rect r = screen_rect_of(m, shown_.tree, n);
        objects_json.push_back({{"object", n},
                                {"type", o.type},
                                {"state", o.state},
                                {"flags", o.flags},
                                {"text", dump_text(object_text(m, shown_.tree, n))},
                                {"rect", {r.x, r.y, r.w, r.h}}});
        if (o.flags & flag_last) break;
    }
    nlohmann::json tree_index = nullptr;
    if (shown_.kind == "dialog") {
        int index = resource_index_of ? resource_index_of(shown_.tree) : -1;
        if (index >= 0) tree_index = index;
    }
    return {{"kind", shown_.kind}, {"tree", tree_index}, {"objects", objects_json}};
}

}  // namespace host

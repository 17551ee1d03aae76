/*
 * Runs a drop-down menu bar whose titles, boxes and items are objects in a tree held in the
 * emulated memory. show places the tree's parts on the screen and pairs each title with its box;
 * the pointer and press handlers then open, light and close boxes. An open box covers screen
 * contents saved in under_box_, so opening saves before it draws and closing restores. open_title_
 * is an index into titles_, while lit_item_ and the numbers sent to the program are object
 * numbers; -1 stands for none in both fields.
 */
#include "host/window_services/menus.h"

#include <algorithm>
#include <cctype>

#include "host/window_services/dump_text.h"
#include "host/window_services/objects_pen.h"

namespace host {

using namespace objects;

namespace {
// Goes out as the first of the message's eight words; the fourth and fifth carry the title's and
// the item's object numbers.
constexpr std::uint16_t message_menu_chosen = 10;

// The children of `parent`, in sibling order.
std::vector<int> children(const real_memory& m, far_address tree, int parent) {
    // The walk ends at an index not above the parent's, which covers a last sibling that links
    // back to its parent and a negative "no child". walk_limit ends it when damaged links form a
    // loop.
    std::vector<int> out;
    int child = read_object(m, tree, parent).first_child;
    for (int steps = 0; child > parent && steps < walk_limit; ++steps) {
        out.push_back(child);
        child = read_object(m, tree, child).next;
    }
    return out;
}

void set_rect(real_memory& m, far_address tree, int n, int x, int y, int w, int h) {
    // The whole object is read and written back so that fields other than the rectangle keep their
    // values.
    tree_object o = read_object(m, tree, n);
    o.x = std::int16_t(x);
    o.y = std::int16_t(y);
    o.w = std::int16_t(w);
    o.h = std::int16_t(h);
    write_object(m, tree, n, o);
}
}  // namespace

menu_bar::menu_bar(const object_painter& painter, int bar_height, sender send)
    : painter_(painter), bar_h_(bar_height), send_(std::move(send)) {}

ws_rect menu_bar::rect_of(int n) const { return screen_rect_of(painter_.memory, tree_, n); }

std::uint16_t menu_bar::state_of(int n) const { return object_word(painter_.memory, tree_, n, field::state); }

ws_rect menu_bar::box_rect(std::size_t index) const { return rect_of(titles_[index].box); }

// Puts the bar on the top line and each box under its title, inside the screen.
void menu_bar::learn_layout() {
    real_memory& m = painter_.memory;
    titles_.clear();
    const screen_mode& mode = painter_.screen.mode();
    // The root's first child is taken as the bar and its last as the holder of the boxes. With a
    // single child there are no boxes, so no titles are recorded.
    std::vector<int> top = children(m, tree_, 0);
    if (top.empty()) return;
    int bar = top.front();
    set_rect(m, tree_, 0, 0, 0, mode.width, mode.height);
    set_rect(m, tree_, bar, 0, 0, mode.width, bar_h_);
    std::vector<int> holders = children(m, tree_, bar);
    std::vector<int> titles;
    if (!holders.empty()) {
        tree_object holder = read_object(m, tree_, holders.front());
        set_rect(m, tree_, holders.front(), holder.x, 0, holder.w, bar_h_ - 1);
        titles = children(m, tree_, holders.front());
    }
    std::vector<int> boxes;
    if (top.size() > 1) {
        set_rect(m, tree_, top.back(), 0, 0, mode.width, mode.height);
        boxes = children(m, tree_, top.back());
    }
    // Titles and boxes are matched by their order; a title without a box, or a box without a
    // title, is left out and cannot be opened.
    for (std::size_t i = 0; i < titles.size() && i < boxes.size(); ++i) {
        tree_object t = read_object(m, tree_, titles[i]);
        set_rect(m, tree_, titles[i], t.x, 0, t.w, bar_h_ - 1);  // above the bar's bottom line
        tree_object b = read_object(m, tree_, boxes[i]);
        // Room for the frame on both sides and the shadow on the right.
        int x = std::clamp(rect_of(titles[i]).x, 1, std::max(1, mode.width - b.w - 2));
        set_rect(m, tree_, boxes[i], x, bar_h_, b.w, b.h);
        titles_.push_back({titles[i], boxes[i]});
    }
}

void menu_bar::show(far_address tree) {
    // Closing comes before tree_ changes, because close clears selected bits in the tree that is
    // still showing.
    if (is_open()) close();
    tree_ = tree;
    learn_layout();
    redraw();
}

void menu_bar::remove() {
    if (is_open()) close();
    if (!tree_) return;
    tree_ = 0;
    titles_.clear();
    pen p(painter_.screen);
    p.clip(p.whole_screen());
    p.fill({0, 0, p.whole_screen().w, bar_h_}, colours::white);
}

void menu_bar::redraw() {
    if (!tree_) return;
    ws_rect bar{0, 0, painter_.screen.mode().width, bar_h_};
    std::vector<int> top = children(painter_.memory, tree_, 0);
    if (top.empty()) return;
    draw_objects(painter_, tree_, top.front(), 2, bar);
    pen p(painter_.screen);
    p.clip(bar);
    // The line is drawn after the objects, so nothing they paint covers it.
    p.fill({0, bar_h_ - 1, bar.w, 1}, colours::black);
}

void menu_bar::set_state(int n, std::uint16_t state, bool redraw, const ws_rect& clip) {
    change(painter_, tree_, n, clip, state, redraw);
}

// Gives an index into titles_, not an object number; item_at below gives an object number.
int menu_bar::title_at(int x, int y) const {
    for (std::size_t i = 0; i < titles_.size(); ++i)
        if (rect_of(titles_[i].title).contains(x, y)) return int(i);
    return -1;
}

int menu_bar::item_at(int x, int y) const {
    if (!is_open()) return -1;
    int box = titles_[std::size_t(open_title_)].box;
    for (int item : children(painter_.memory, tree_, box))
        if (!(object_word(painter_.memory, tree_, item, field::flags) & flag_hidden) && rect_of(item).contains(x, y))
            return item;
    return -1;
}

// Finds the first enabled item whose text, after leading spaces, starts with "quit" in any case,
// so "  Quit  ^Q" matches. Just four letters are compared, so a longer word with that start
// matches too.
std::optional<std::pair<int, int>> menu_bar::quit_item() const {
    if (!tree_) return std::nullopt;
    const real_memory& m = painter_.memory;
    for (const title_entry& t : titles_)
        for (int item : children(m, tree_, t.box)) {
            std::string text = object_text(m, tree_, item);
            std::size_t from = text.find_first_not_of(' ');
            std::string word = from == std::string::npos ? std::string() : text.substr(from, 4);
            // The cast matters: std::tolower is undefined for negative values, which a plain char
            // above 127 can have.
            for (auto& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
            std::uint16_t s = state_of(item);
            if (word == "quit" && !(s & state_disabled)) return std::pair{t.title, item};
        }
    return std::nullopt;
}

// Has the effect of choosing the item by hand: the title is left selected and the program gets the
// same message as from pressed. False when there is no tree or no enabled quit item.
bool menu_bar::choose_quit() {
    auto quit = quit_item();
    if (!quit) return false;
    if (is_open()) close();
    std::uint16_t s = state_of(quit->first);
    change(painter_, tree_, quit->first, rect_of(quit->first), std::uint16_t(s | state_selected), true);
    send_({message_menu_chosen, 0, 0, std::uint16_t(quit->first), std::uint16_t(quit->second), 0, 0, 0});
    return true;
}

void menu_bar::open(std::size_t index) {
    if (is_open()) close();
    open_title_ = int(index);
    const title_entry& t = titles_[index];
    set_state(t.title, std::uint16_t(state_of(t.title) | state_selected), true, rect_of(t.title));
    // The frame goes round the box, outside it, so no item row lies under
    // it: the small font's glyphs reach the top and bottom rows of their
    // cells. Its top line is the bar's bottom line.
    ws_rect box = box_rect(index);
    ws_rect framed{box.x - 1, box.y - 1, box.w + 2, box.h + 2};
    ws_rect shadowed{framed.x, framed.y, framed.w + 1, framed.h + 1};
    // Must come before the box is drawn, and must cover the shadow as well, or close would leave
    // traces on the screen.
    under_box_.save(painter_.screen, shadowed);
    {
        pen p(painter_.screen);
        p.clip(shadowed);
        p.fill(box, colours::white);
        p.frame(framed, colours::black, 1);
        // The two shadow lines start one pixel in from the frame's corners and meet at the lower
        // right, which is why shadowed is one larger than framed each way.
        p.fill({framed.x + 1, framed.bottom(), framed.w, 1}, colours::black);
        p.fill({framed.right(), framed.y + 1, 1, framed.h}, colours::black);
    }
    // Items are drawn one by one instead of from the box object, since the box's background and
    // frame have just been painted.
    for (int item : children(painter_.memory, tree_, t.box)) draw_objects(painter_, tree_, item, 0, box);
}

void menu_bar::close() {
    if (!is_open()) return;
    const title_entry& t = titles_[std::size_t(open_title_)];
    if (lit_item_ >= 0) {
        // Changed without a redraw, because the restore below replaces the whole box anyway. The
        // bit still has to go, or the item would show as lit the next time the box opens.
        set_state(lit_item_, std::uint16_t(state_of(lit_item_) & ~state_selected), false, {});
        lit_item_ = -1;
    }
    under_box_.restore(painter_.screen);
    set_state(t.title, std::uint16_t(state_of(t.title) & ~state_selected), true, rect_of(t.title));
    open_title_ = -1;
}

// Keeps at most one item lit: the old one is cleared before the new one is set. A disabled item
// counts as none, so moving onto it just puts the old light out.
void menu_bar::highlight(int item) {
    if (item >= 0 && (state_of(item) & state_disabled)) item = -1;
    if (item == lit_item_) return;
    if (lit_item_ >= 0)
        set_state(lit_item_, std::uint16_t(state_of(lit_item_) & ~state_selected), true, rect_of(lit_item_));
    lit_item_ = item;
    if (item >= 0) set_state(item, std::uint16_t(state_of(item) | state_selected), true, rect_of(item));
}

// True means the menu used the movement. With a box open, another title switches boxes, the box
// lights the item under the pointer, the rest of the bar keeps the box open with nothing lit, and
// leaving both closes it and returns false.
bool menu_bar::pointer_moved(const input_event& e) {
    if (!tree_) return false;
    int title = title_at(e.x, e.y);
    if (is_open()) {
        if (title >= 0 && title != open_title_) {
            open(std::size_t(title));
            return true;
        }
        if (box_rect(std::size_t(open_title_)).contains(e.x, e.y)) {
            highlight(item_at(e.x, e.y));
            return true;
        }
        if (e.y < bar_h_) {
            highlight(-1);
            return true;
        }
        close();
        return false;
    }
    // A box opens under a resting pointer, not during a drag.
    if (title >= 0 && (e.buttons & 1) == 0) {
        open(std::size_t(title));
        return true;
    }
    return false;
}

// While a box is open the answer is true wherever the press lands. A press on the open title
// changes nothing, one on another title switches boxes, and one away from the titles and the box
// closes the menu.
bool menu_bar::pressed(const input_event& e) {
    if (!tree_) return false;
    if (is_open()) {
        int title_index = open_title_;
        if (box_rect(std::size_t(title_index)).contains(e.x, e.y)) {
            int item = item_at(e.x, e.y);
            if (item < 0 || (state_of(item) & state_disabled)) return true;  // nothing to choose there
            int title = titles_[std::size_t(title_index)].title;
            lit_item_ = -1;
            // The item is looked up from the press itself, so it can be chosen without having been
            // lit. No redraw is needed because its box is about to vanish.
            set_state(item, std::uint16_t(state_of(item) & ~state_selected), false, {});
            under_box_.restore(painter_.screen);
            open_title_ = -1;  // the title stays selected until the program shows it normal
            send_({message_menu_chosen, 0, 0, std::uint16_t(title), std::uint16_t(item), 0, 0, 0});
            return true;
        }
        int title = title_at(e.x, e.y);
        if (title >= 0 && title != title_index)
            open(std::size_t(title));
        else if (title < 0)
            close();
        return true;
    }
    int title = title_at(e.x, e.y);
    if (title >= 0) {
        open(std::size_t(title));
        return true;
    }
    // A press on an empty stretch of the bar is used up, so it does not reach a window or the
    // program.
    return e.y < bar_h_;
}

// Alters just the state word, in whatever tree is given, and draws nothing; enable works the same
// way with the disabled bit turned round.
bool menu_bar::check(far_address tree, int item, bool on) {
    real_memory& m = painter_.memory;
    std::uint16_t s = object_word(m, tree, item, field::state);
    s = on ? std::uint16_t(s | state_checked) : std::uint16_t(s & ~state_checked);
    return set_object_word(m, tree, item, field::state, s);
}

bool menu_bar::enable(far_address tree, int item, bool on) {
    real_memory& m = painter_.memory;
    std::uint16_t s = object_word(m, tree, item, field::state);
    s = on ? std::uint16_t(s & ~state_disabled) : std::uint16_t(s | state_disabled);
    return set_object_word(m, tree, item, field::state, s);
}

// Lets the program clear the selection that pressed and choose_quit leave on a title. A tree other
// than the one showing is changed in memory alone; for the shown tree the title is redrawn too.
bool menu_bar::title_normal(far_address tree, int title, bool normal) {
    real_memory& m = painter_.memory;
    std::uint16_t s = object_word(m, tree, title, field::state);
    s = normal ? std::uint16_t(s & ~state_selected) : std::uint16_t(s | state_selected);
    if (tree != tree_) return set_object_word(m, tree, title, field::state, s);
    change(painter_, tree, title, rect_of(title), s, true);
    return true;
}

// Lists the items of all menus in one array, in title order. "open" holds the title's object
// number, or null when no box is open; without a tree both arrays are empty.
nlohmann::json menu_bar::dump() const {
    nlohmann::json out = {{"titles", nlohmann::json::array()}, {"items", nlohmann::json::array()}, {"open", nullptr}};
    if (!tree_) return out;
    const real_memory& m = painter_.memory;
    auto describe = [&](int n) {
        std::uint16_t s = state_of(n);
        ws_rect r = rect_of(n);
        return nlohmann::json{{"object", n},
                              {"text", dump_text(object_text(m, tree_, n))},
                              {"rect", {r.x, r.y, r.w, r.h}},
                              {"enabled", (s & state_disabled) == 0},
                              {"checked", (s & state_checked) != 0}};
    };
    for (const title_entry& t : titles_) {
        out["titles"].push_back(describe(t.title));
        for (int item : children(m, tree_, t.box)) out["items"].push_back(describe(item));
    }
    if (is_open()) out["open"] = titles_[std::size_t(open_title_)].title;
    return out;
}

}  // namespace host

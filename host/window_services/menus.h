#pragma once
// The menu bar (30-33): a program's menu tree shown on the top line of the
// screen, its boxes dropped when the pointer rests on a title.
//
// The tree: object 1 is the bar, its first child holds the titles; the root's
// last child holds one box a title, in the same order, each box holding that
// title's items. A box opens when the pointer is on its title and stays open
// while the pointer is in the bar or the box; items light up under the
// pointer, disabled ones stay grey and cannot be chosen. A click on an
// enabled item closes the box and sends message 10 (title, item) to the
// program, whose title stays selected until it asks for it to be shown
// normal again (33). The screen under an open box is put back when it closes.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/display/presenter.h"
#include "host/window_services/objects.h"
#include "host/window_services/objects_save_under.h"

namespace host {

class menu_bar {
public:
    // `send` posts a message to the program that owns the bar.
    using sender = std::function<void(const std::array<std::uint16_t, 8>&)>;
    menu_bar(const object_painter& painter, int bar_height, sender send);

    // 30: shows `tree` as the bar (replacing any other), or removes it.
    void show(far_address tree);
    void remove();
    bool shown() const { return tree_ != 0; }
    far_address tree() const { return tree_; }
    int height() const { return bar_h_; }

    // 31, 32, 33: check marks, enabling, a title shown normal (or selected).
    bool check(far_address tree, int item, bool on);
    bool enable(far_address tree, int item, bool on);
    bool title_normal(far_address tree, int title, bool normal);

    // Input the event queue offers first; true when the menu used it.
    bool pointer_moved(const input_event& e);
    bool pressed(const input_event& e);
    bool is_open() const { return open_title_ >= 0; }
    // Closes an open box without choosing, putting back what lay beneath.
    void close_box() { close(); }

    // The enabled item whose text begins with "Quit": its title and item.
    std::optional<std::pair<int, int>> quit_item() const;
    // What closing the host's window does: the Quit item is chosen, as if
    // by the user (message 10, its title left selected). False when the bar
    // has none.
    bool choose_quit();

    // Draws the bar again (after something drew over it).
    void redraw();

    // The `menu` key of a dump.
    nlohmann::json dump() const;

private:
    struct title_entry {
        int title, box;
    };
    void learn_layout();
    void open(std::size_t index);
    void close();
    void highlight(int item);
    int item_at(int x, int y) const;
    int title_at(int x, int y) const;
    ws_rect rect_of(int n) const;
    ws_rect box_rect(std::size_t index) const;
    void set_state(int n, std::uint16_t state, bool redraw, const ws_rect& clip);
    std::uint16_t state_of(int n) const;

    const object_painter& painter_;
    int bar_h_;
    sender send_;
    far_address tree_ = 0;
    std::vector<title_entry> titles_;
    int open_title_ = -1;  // index into titles_
    int lit_item_ = -1;
    save_under under_box_;
};

}  // namespace host

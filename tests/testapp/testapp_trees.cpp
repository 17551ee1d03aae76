/*
 * Builds the menu, dialog and desktop trees in far memory for the window services. tree_builder
 * numbers objects in the order they are added, and the rest of the program addresses them by those
 * numbers, so the order of the add calls must agree with the constants in menu_objects,
 * dialog_objects and desktop_objects. build_trees ties the three together and places the dialog's
 * text buffers before the tree that refers to them.
 */
#include "tests/testapp/testapp_trees.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/window_services/object_layout.h"
#include "platform/window_calls.h"
#include "tests/testapp/testapp_memory.h"

namespace {

namespace obj = host::objects;

class tree_builder {
public:
    // Reserves room for `capacity` objects at once. Texts placed while the tree is being built
    // come from the same block and land behind the array, so the objects stay adjacent.
    explicit tree_builder(int capacity)
        : tree_(app_place(std::uint32_t(capacity) * sizeof(obj::tree_object))), capacity_(capacity) {}

    far_address tree() const { return tree_; }

    // Adds object number `count` under `parent` (-1 for the root); its number.
    int add(int parent, std::uint16_t type, std::uint32_t spec, int x, int y, int w, int h, std::uint16_t flags = 0,
            std::uint16_t state = 0) {
        // A full tree refuses the object with -1, so the capacity given must cover all the add
        // calls.
        if (count_ >= capacity_) return -1;
        int n = count_++;
        obj::tree_object o{
            -1, -1, -1, type, flags, state, spec, std::int16_t(x), std::int16_t(y), std::int16_t(w), std::int16_t(h)};
        // The record has to be in far memory before ws_object_add links it, as that call gets just
        // the tree and two numbers.
        app_write(obj::object_address(tree_, n), o);
        if (parent >= 0) ws_object_add(tree_, std::int16_t(parent), std::int16_t(n));
        return n;
    }

    // The last object carries the end mark.
    void finish() {
        far_address last = obj::object_address(tree_, count_ - 1);
        auto o = app_read<obj::tree_object>(last);
        o.flags |= obj::flag_last;
        app_write(last, o);
    }

private:
    far_address tree_;
    int capacity_;
    int count_ = 0;
};

constexpr std::uint32_t white_box = obj::box::make(0, 0, 1, 1, 0);
constexpr std::uint32_t framed_box = obj::box::make(0, 0, 1, 1, 1);

// Makes the text record of a text or edit field and returns its far address. Lengths count the
// closing NUL: the name template has 16 characters and gets length 17. A null template or
// validation leaves its fields 0.
far_address text_spec(far_address text, int text_length, const char* template_text, const char* validation,
                      int justify = 0) {
    obj::text_descriptor d{};
    d.text = text;
    d.text_length = std::int16_t(text_length);
    if (template_text) {
        d.template_text = app_string(template_text);
        d.template_length = std::int16_t(std::strlen(template_text) + 1);
    }
    if (validation) d.validation = app_string(validation);
    d.justify = std::uint16_t(justify);
    far_address at = app_place(sizeof d);
    app_write(at, d);
    return at;
}

far_address build_menu(int width, int height, int cw, int ch) {
    using namespace menu_objects;
    struct box_items {
        const char* title;
        std::vector<const char*> items;
    };
    const box_items boxes[] = {
        {" Desk ", {"  About the test..."}},
        {" File ", {"  Dialog...", "  Alert...", "  Error alert", "  Disabled item", "  Checked item", "  Quit"}},
        {" Windows ",
         {"  New window", "  Busy pointer", "  Arrow pointer", "  Hide pointer", "  Show pointer", "  Effects"}},
    };
    tree_builder t(32);
    int bar_h = ch + 3;
    t.add(-1, obj::type_root, 0, 0, 0, width, height);
    int bar = t.add(0, obj::type_box, white_box, 0, 0, width, bar_h);
    int titles = t.add(bar, obj::type_box, white_box, cw, 0, width - cw, bar_h);
    int x = 0;
    for (const box_items& b : boxes) {
        // Titles stand side by side, each as wide as its text: " Desk " has 6 characters, so "
        // File " starts at 6 * cw.
        int w = int(std::strlen(b.title)) * cw;
        t.add(titles, obj::type_title, app_string(b.title), x, 0, w, bar_h);
        x += w;
    }
    int holder = t.add(0, obj::type_box, white_box, 0, bar_h, width, height - bar_h);
    for (const box_items& b : boxes) {
        std::size_t longest = 0;
        for (const char* item : b.items) longest = std::max(longest, std::strlen(item));
        // Two cells wider than the longest item and one row per item. In the File menu "  Disabled
        // item" has 15 characters, which gives 17 * cw.
        int w = int(longest + 2) * cw, h = int(b.items.size()) * ch;
        int box = t.add(holder, obj::type_box, framed_box, 0, 0, w, h);
        for (std::size_t i = 0; i < b.items.size(); ++i) {
            int item = t.add(box, obj::type_string, app_string(b.items[i]), 0, int(i) * ch, w, ch);
            // The number returned by add is compared with the constant, so a new item put before
            // this one shifts which entry is disabled unless the constants move too.
            if (item == disabled) ws_menu_enable(t.tree(), std::int16_t(item), 0);
        }
    }
    t.finish();
    return t.tree();
}

// Added in this order the root is 0, the heading 1, the fields 2 and 3, the group 4, the colours 5
// to 7, and Touch, OK and Cancel 8 to 10. The text lengths 9 and 5 match the buffers from
// build_trees: 8 or 4 characters and a NUL.
far_address build_dialog(int cw, int ch, far_address name_text, far_address number_text) {
    using namespace dialog_objects;
    tree_builder t(16);
    int button_h = ch + 4;
    t.add(-1, obj::type_box, framed_box, 0, 0, 44 * cw, 15 * ch, 0, obj::state_outlined);
    t.add(0, obj::type_text, text_spec(app_string("A test dialog"), 14, nullptr, nullptr, 2), 2 * cw, ch, 40 * cw, ch);
    t.add(0, obj::type_edit_text, text_spec(name_text, 9, "Name:   ________", "FFFFFFFF"), 3 * cw, 3 * ch, 20 * cw, ch,
          obj::flag_editable);
    t.add(0, obj::type_edit_text, text_spec(number_text, 5, "Number: ____", "9999"), 3 * cw, 5 * ch, 20 * cw, ch,
          obj::flag_editable);
    int group = t.add(0, obj::type_group, app_string("Colour"), 3 * cw, 7 * ch, 38 * cw, 3 * ch);
    const char* colours[] = {"Red", "Green", "Blue"};
    // Positions count from the group: the third button starts at 26 * cw and ends at 36 * cw,
    // inside the group's 38. Red starts out selected.
    for (int i = 0; i < 3; ++i)
        t.add(group, obj::type_button, app_string(colours[i]), (2 + 12 * i) * cw, ch + ch / 2, 10 * cw, button_h,
              obj::flag_selectable | obj::flag_radio, i == 0 ? obj::state_selected : 0);
    t.add(0, obj::type_button, app_string("Touch"), 3 * cw, 12 * ch, 10 * cw, button_h, obj::flag_touch_exit);
    t.add(0, obj::type_button, app_string("OK"), 18 * cw, 12 * ch, 10 * cw, button_h,
          obj::flag_selectable | obj::flag_exit | obj::flag_default);
    t.add(0, obj::type_button, app_string("Cancel"), 31 * cw, 12 * ch, 10 * cw, button_h,
          obj::flag_selectable | obj::flag_exit);
    t.finish();
    return t.tree();
}

far_address build_desktop(int width, int height, int cw, int ch, std::uint32_t look, far_address draw_entry) {
    tree_builder t(4);
    t.add(-1, obj::type_root, 0, 0, 0, width, height);
    t.add(0, obj::type_box, look, 0, 0, width, height);
    // Pairs the callback's address with the text it is to draw, which draw_callback receives as
    // its parameter.
    obj::line_block block{draw_entry, app_string("the desktop's own object")};
    far_address spec = app_place(sizeof block);
    app_write(spec, block);
    // Low on the screen, where no window of the program opens.
    t.add(desktop_objects::background, obj::type_program, spec, 2 * cw, height - 3 * ch, 30 * cw, ch + 4);
    t.finish();
    return t.tree();
}

}  // namespace

app_trees build_trees(int width, int height, int cell_w, int cell_h, std::uint32_t desktop_look,
                      far_address draw_entry) {
    app_trees t;
    t.menu = build_menu(width, height, cell_w, cell_h);
    // These come zero-filled, so both fields start empty. The addresses are kept in the result
    // because test_dialog reads the typed text from them.
    t.name_text = app_place(9);
    t.number_text = app_place(5);
    t.dialog = build_dialog(cell_w, cell_h, t.name_text, t.number_text);
    t.desktop = build_desktop(width, height, cell_w, cell_h, desktop_look, draw_entry);
    return t;
}

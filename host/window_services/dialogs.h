#pragma once
// Dialogs: centring a tree on the screen (54) and running it modally (50).
//
// A running dialog takes all input. Editable fields have a text cursor;
// typing is filtered by each position's validation class, Backspace and
// Delete remove, Left, Right, Home and End move, Tab, Down and Up go to the
// next or previous field, Escape empties the field and Enter answers the
// default exit object. A press on a radio button selects it and clears the
// other radio buttons among its siblings; a press on another selectable
// object toggles it; an exit object is lit while the button is held on it
// and ends the dialog when the button is let go there; a touch-exit object
// ends it at once. The result is the exit object, with bit 15 set when it
// was reached by a double click. Exit objects stay selected afterwards.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/display/presenter.h"
#include "host/window_services/objects.h"

namespace host {

// Counts presses into single and double clicks, across dialog runs (a
// touch-exit object may be pressed again as the dialog is run again).
class click_counter {
public:
    // Number of clicks (1 or 2) that this press makes.
    int press(int x, int y, std::uint32_t time_ms, std::uint32_t double_click_ms);

private:
    bool have_last_ = false;
    int x_ = 0, y_ = 0;
    std::uint32_t time_ = 0;
};

// The state of one run of a dialog, fed one input event at a time.
class dialog_session {
public:
    dialog_session(const object_painter& painter, far_address tree, int first_edit, click_counter& clicks,
                   std::uint32_t double_click_ms);

    // Shows the cursor in the first field.
    void start();
    // The exit value once the dialog has ended.
    std::optional<int> handle(const input_event& e);
    // Takes the cursor away.
    void finish();

    int current_field() const { return field_; }
    int cursor() const { return cursor_; }

private:
    struct field_shape {
        int capacity = 0;          // characters the value may hold
        std::string validation;    // one class character per position
        std::vector<int> columns;  // display column of each position, and one past the last
        // The position after a '.' that the template puts between two runs of
        // '_' (the extension of a file name field), or -1.
        int second_part = -1;
    };
    field_shape shape_of(int n) const;
    std::string value_of(int n) const;
    void set_value(int n, const std::string& v);
    void redraw_object(int n);
    void show_cursor(bool on);
    void move_to_field(int n, int position);
    int field_step(int direction) const;
    void key(std::uint16_t code, std::uint16_t shift);
    std::optional<int> press(const input_event& e);
    std::optional<int> release(const input_event& e);
    void pointer(const input_event& e);
    std::optional<int> exit_with(int n, bool double_click);
    void set_state(int n, std::uint16_t state);
    objects::tree_object object(int n) const;

    const object_painter& painter_;
    far_address tree_;
    click_counter& clicks_;
    std::uint32_t double_click_ms_;
    std::vector<int> fields_;
    int field_ = -1;  // the object with the cursor, -1 none
    int cursor_ = 0;
    bool cursor_shown_ = false;
    int tracking_ = -1;  // an exit object held down
    bool tracking_double_ = false;
};

// Characters an editable position accepts, as typed (0 when refused).
char validated_char(char typed, char validation_class);

class dialog_runner {
public:
    // `next_input` waits for the next raw input event; `modal` is told when
    // a dialog starts (its name) and stops waiting; `double_click_ms` reads
    // the double-click time in force.
    struct hooks {
        std::function<input_event()> next_input;
        std::function<void(const std::string&)> modal_begin;
        std::function<void()> modal_end;
        std::function<std::uint32_t()> double_click_ms;
        std::function<std::string(far_address)> name_of;  // "tree N" for a resource tree
    };
    dialog_runner(const object_painter& painter, int top_margin, hooks h);

    // 54: places the tree's root in the middle of the screen below the menu
    // bar; the rectangle it covers, double border included.
    ws_rect center(far_address tree);
    // 50: runs the tree until an exit; the exit value.
    int run(far_address tree, int first_edit);

    // 51: the area a dialog keeps while it is shown (reserve) and gives
    // back (release); the caller redraws what lay beneath.
    void reserve(const ws_rect& area);
    void release();
    // 42 drew `tree` whole from its root: the dialog centred last, drawn
    // again over another in the area kept (a progress dialog back on top
    // after a question), is the one on screen.
    void drawn_whole(far_address tree);

    // What is on screen for a dump: the tree and its kind.
    struct on_screen {
        far_address tree = 0;
        std::string kind;  // "dialog" or "alert"
        int resource_index = -1;
    };
    const on_screen& shown() const { return shown_; }
    void set_shown(const on_screen& s) { shown_ = s; }
    // The `dialog` key of a dump.
    nlohmann::json dump(const std::function<int(far_address)>& resource_index_of) const;

    // Runs a tree modally under the given name (alerts use it too).
    int run_modal(far_address tree, int first_edit, const std::string& name);

private:
    const object_painter& painter_;
    int top_margin_;
    hooks hooks_;
    click_counter clicks_;
    far_address last_centred_ = 0;
    on_screen shown_;
    bool reserved_ = false;
};

}  // namespace host

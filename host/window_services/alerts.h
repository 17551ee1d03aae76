#pragma once
// Alerts (52, 53): a box with an icon, up to five lines and up to three
// buttons, from a text "[icon][line|line][button|button]". The default
// button is framed thicker and answers Enter. The screen beneath is kept
// and put back. The alert is built as an object tree in the services' own
// memory and run like a dialog, so it looks, answers and dumps like one.
#include <cstdint>
#include <string>

#include "host/window_services/dialogs.h"
#include "host/window_services/objects.h"
#include "host/window_services/resource_alert_text.h"

namespace host {

class alert_box {
public:
    // `scratch` holds `scratch_needed` bytes of real memory for the alert's tree.
    alert_box(const object_painter& painter, dialog_runner& runner, far_address scratch);
    static constexpr std::uint32_t scratch_needed = 2048;

    // 52: the button chosen, 1 to the number of buttons. A text that is not
    // in alert form is shown as it stands with one OK button.
    int show(int default_button, const std::string& text);
    // 53: a sentence for a DOS error code; the button chosen.
    int show_error(std::uint16_t dos_error);

    // Lays out the tree for `a` and returns the first button's object
    // number; the root's rectangle is the alert's, centred on the screen.
    int build(const alert_text& a, int default_button);
    far_address tree() const { return scratch_; }

private:
    void write_icon(int icon, far_address at);
    const object_painter& painter_;
    dialog_runner& runner_;
    far_address scratch_;
};

// The sentence the error alert shows for a DOS error code, in lines that fit an alert.
alert_text error_alert_text(std::uint16_t dos_error);

}  // namespace host

// The preferences dialog (tree 13): the two confirmations and the
// double-click speed are the shell's live settings, the sound is the
// graphics services' own setting. Every opening shows the values in force,
// the speed as the window services report it.
#include "dialogs/settings_dialogs.h"

#include "frame/frame_storage.h"
#include "platform/dialogs.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"
#include "windows/live_settings.h"

namespace {

constexpr int preferences_tree = 13;
// Objects of tree 13: yes/no pairs, the five speeds, sound on/off, OK/Cancel.
constexpr std::int16_t deletes_yes = 4, deletes_no = 5, copies_yes = 8, copies_no = 9;
constexpr std::int16_t first_speed = 12, speed_count = 5;
constexpr std::int16_t sound_on = 19, sound_off = 20, ok_button = 21, cancel_button = 22;

constexpr std::int16_t sound_setting = 62;
constexpr std::int16_t sound_query = -1, sound_on_value = 0, sound_off_value = 1;
constexpr std::int16_t read_speed = 0, set_speed = 1;

// Selects one of a pair of radio buttons.
void show_pair(far_address tree, std::int16_t first, bool first_selected) {
    dialog_set_state(tree, first, first_selected ? state_selected_bit : 0);
    dialog_set_state(tree, std::int16_t(first + 1), first_selected ? 0 : state_selected_bit);
}

}  // namespace

std::int16_t preferences_dialog() {
    const far_address tree = resource_trees()[preferences_tree];
    show_pair(tree, deletes_yes, confirm_deletes() != 0);
    show_pair(tree, copies_yes, confirm_copies() != 0);
    for (std::int16_t i = 0; i < speed_count; ++i) dialog_set_state(tree, std::int16_t(first_speed + i), 0);
    double_click_speed() = ws_double_click(0, read_speed);
    // A speed the services should never report is shown as the nearest one.
    const std::int16_t shown = double_click_speed() < 0              ? 0
                               : double_click_speed() >= speed_count ? speed_count - 1
                                                                     : double_click_speed();
    dialog_set_state(tree, std::int16_t(first_speed + shown), state_selected_bit);
    show_pair(tree, sound_on, gs_escape(sound_setting, 1, sound_query) == sound_on_value);

    dialog_run(tree, 0);

    // Every group is read, so that no radio button stays selected in the
    // tree; only OK applies what was read.
    const bool ok = choice_of_two(tree, ok_button, cancel_button) == 1;
    const std::int16_t deletes = choice_of_two(tree, deletes_yes, deletes_no);
    const std::int16_t copies = choice_of_two(tree, copies_yes, copies_no);
    const std::int16_t speed = radio_selected(tree, first_speed, speed_count);
    const std::int16_t sound = choice_of_two(tree, sound_on, sound_off);
    if (!ok) return 1;
    if (deletes >= 0) confirm_deletes() = deletes;
    if (copies >= 0) confirm_copies() = copies;
    if (speed >= 0) double_click_speed() = ws_double_click(speed, set_speed);
    if (sound >= 0) gs_escape(sound_setting, 1, sound != 0 ? sound_on_value : sound_off_value);
    return 1;
}

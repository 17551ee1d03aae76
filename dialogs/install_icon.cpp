// The install icon dialog (tree 7): a disk icon's drive letter, label and
// picture. A letter no disk icon has yet adds a new icon for that drive, one
// grid step from the edited one toward the trash; the letter of another
// disk icon applies the label and picture to that one. Remove deletes the
// disk icons of the letter and picture shown.
#include "config/config_text.h"
#include "config/desktop_icons.h"
#include "config/registry.h"
#include "dialogs/dialogs_storage.h"
#include "dialogs/registry_change.h"
#include "dialogs/settings_dialogs.h"
#include "frame/frame.h"
#include "platform/dialogs.h"
#include "platform/text.h"

namespace {

constexpr int install_icon_tree = 7;
// Objects of tree 7.
constexpr std::int16_t drive_field = 2, label_field = 3, diskette_icon = 6, hard_disk_icon = 7;
constexpr std::int16_t install_button = 8, remove_button = 9, button_count = 3;
constexpr std::int16_t install_choice = 0, remove_choice = 1;
constexpr std::uint16_t disabled_state = 0x0008;

// The two disk pictures of the icon file.
constexpr std::int16_t hard_disk_picture = 0, diskette_picture = 1;

// The label without the blanks reading would skip anyway.
const char* trimmed(const char* text) {
    while (*text == ' ') ++text;
    return text;
}

// A disk needs a letter of a drive the system can have, and the label must
// read back from the configuration as it was typed.
bool install_allowed(std::uint16_t letter, const char* label) {
    return letter >= 'A' && letter <= 'P' && keeps_as_text_field(label);
}

// The disk icon the install works on: the edited one, the one of the new
// letter, or a new one beside the edited one. nullptr (after alert 24) when
// a new one is needed and the registry has no room.
app_entry* target_of(app_entry* edited, std::uint16_t letter, bool* added_out) {
    *added_out = false;
    if (letter == edited->drive) return edited;
    if (app_entry* other = disk_entry_of_drive(letter)) return other;
    char* no_types = text_pool_store("");
    app_entry* added = no_types ? app_entry_new(0) : nullptr;
    if (!added) {
        show_alert(1, settings_alerts::registry_full, nullptr);
        return nullptr;
    }
    added->flags = edited->flags;
    added->kind = edited->kind;
    added->object = edited->object;
    added->name = edited->name;
    added->doc_types = no_types;
    added->icon = edited->icon;
    added->doc_icon = -1;
    added->drive = letter;
    std::int16_t x = 0, y = 0;
    step_toward_trash(edited->x, edited->y, &x, &y);
    snap_to_grid(x, y, &added->x, &added->y);
    *added_out = true;
    return added;
}

std::int16_t install(app_entry* edited, std::uint16_t letter, std::int16_t picture, const char* label) {
    const dialogs_storage& d = dialogs_data();
    // The new label goes into the pool first: when there is no room for it,
    // nothing changes.
    char* new_label = nullptr;
    if (!texts_equal(label, d.old_label) && !(new_label = text_pool_store(label))) {
        show_alert(1, settings_alerts::registry_full, nullptr);
        return 0;
    }
    bool added = false;
    app_entry* target = target_of(edited, letter, &added);
    // With no room for a new icon (alert 24 was shown) the picture and the
    // label still go to the edited one.
    if (!target) target = edited;
    const app_entry before = *target;
    std::int16_t changed = letter != edited->drive;
    if (picture != target->icon) {
        target->icon = picture;
        changed = 1;
    }
    if (new_label) {
        target->name = new_label;
        changed = 1;
    }
    return keep_if_saved(changed, added ? target : nullptr, added ? nullptr : target, before);
}

// Removes the disk icons of this letter and picture, always leaving one
// disk icon on the desktop.
std::int16_t remove(std::uint16_t letter, std::int16_t picture) {
    std::int16_t disks = 0, removed = 0;
    for (app_entry* e = registry(); e; e = e->next)
        if (e->kind == item_kinds::disk) ++disks;
    for (app_entry* e = registry(); e && disks > 1;) {
        app_entry* next = e->next;
        if (e->kind == item_kinds::disk && e->icon == picture && e->drive == letter) {
            app_entry_remove(e);
            --disks;
            removed = 1;
        }
        e = next;
    }
    return removed;
}

}  // namespace

std::int16_t install_icon_dialog(app_entry* entry) {
    if (!entry || entry->kind != item_kinds::disk) return 0;
    dialogs_storage& d = dialogs_data();
    const far_address tree = resource_trees()[install_icon_tree];
    d.old_drive[0] = char(entry->drive);
    d.old_drive[1] = 0;
    copy_text(entry->name, d.old_label);
    field_set_text(tree, drive_field, d.old_drive);
    field_set_text(tree, label_field, d.old_label);
    dialog_set_state(tree, diskette_icon, entry->icon == diskette_picture ? state_selected_bit : 0);
    dialog_set_state(tree, hard_disk_icon, entry->icon == hard_disk_picture ? state_selected_bit : 0);
    dialog_set_state(tree, remove_button, fewer_than_two_disks() ? disabled_state : 0);

    for (;;) {
        dialog_run(tree, 0);
        field_get_text(tree, drive_field, d.drive_text);
        field_get_text(tree, label_field, d.label_text);
        const std::uint16_t letter = std::uint8_t(d.drive_text[0]);
        const char* label = trimmed(d.label_text);
        const std::int16_t picture =
            (dialog_state(tree, diskette_icon) & state_selected_bit) ? diskette_picture : hard_disk_picture;
        const std::int16_t button = radio_selected(tree, install_button, button_count);
        if (button == install_choice && !install_allowed(letter, label)) {
            // The dialog comes back with what was typed, to be mended.
            show_alert(1, settings_alerts::text_refused, nullptr);
            continue;
        }
        if (button == install_choice) return install(entry, letter, picture, label);
        if (button == remove_choice) return remove(letter, picture);
        return 0;
    }
}

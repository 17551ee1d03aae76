#pragma once
// The settings dialogs of the Options menu. Each is modal: opened, run and
// closed within one call. The install dialogs change only the registry and
// report whether they did; the caller rebuilds what shows it (the desktop
// icons, or every window's items).
#include <cstdint>

#include "config/config_storage.h"

// Confirm deletes and copies, the double-click speed (window services) and
// the sound (graphics services). OK applies the new values at once, Cancel
// changes nothing. -> 1.
std::int16_t preferences_dialog();

// Alerts of the settings dialogs.
namespace settings_alerts {
constexpr std::int16_t registry_full = 24;  // no free registry entry or text room
constexpr std::int16_t text_refused = 39;   // a text the configuration cannot keep
}  // namespace settings_alerts

// Edits the disk icon `entry` (tree 7). -> 1 when the registry changed:
// the caller rebuilds the desktop icons and redraws the desktop.
std::int16_t install_icon_dialog(app_entry* entry);

// Registers `program` (tree 8): its document types, start type and icon
// pair. `entry` is the registry entry the program matched: the program's own
// entry is edited or removed; a pattern entry stays as it is and a new
// entry for the program is linked at the head of the registry, so it wins
// over the pattern from then on. -> 1 when the registry changed: the caller
// rebuilds and redraws every window's items.
std::int16_t install_app_dialog(const char* program, app_entry* entry);

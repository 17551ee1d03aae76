/*
 * Judges a registry change after it is made, because config_text_fits takes no entry to try out; a
 * `changed` of 0 returns before that check.
 */
#include "dialogs/registry_change.h"

#include "config/config_text.h"
#include "config/registry.h"
#include "dialogs/settings_dialogs.h"
#include "frame/frame.h"

std::int16_t keep_if_saved(std::int16_t changed, app_entry* added, app_entry* edited, const app_entry& before) {
    if (!changed || config_text_fits()) return changed;
    if (added) app_entry_remove(added);
    if (edited) *edited = before;  // nothing was relinked: its place stays
    show_alert(1, settings_alerts::registry_full, nullptr);
    return 0;
}

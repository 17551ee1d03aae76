#pragma once
// What the install dialogs do before they keep a change to the registry.
#include <cstdint>

#include "config/config_storage.h"

// A change the configuration text has no room for would push a line that is
// there out of the next save. Such a change is taken back: `added` (a new
// entry, or nullptr) leaves the registry and `edited` (or nullptr) gets its
// fields back from `before`; alert 24 says why. -> `changed`, or 0 when the
// change was taken back.
std::int16_t keep_if_saved(std::int16_t changed, app_entry* added, app_entry* edited, const app_entry& before);

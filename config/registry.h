#pragma once
// The registry: one list of app_entry records saying what the desktop shows
// (disk and trash icons) and how files are treated (installed programs,
// folder and document types), from a pool of 64. Entries read from the
// configuration are linked at the head, so the list runs from the last line
// of the text to the first, and lookups take the first match: a later line
// overrides an earlier one.
#include <cstdint>

#include "config/config_storage.h"

// Links every record into the free pool and empties the registry.
void app_pool_init();
// Takes a free record, linked at the head of the registry when at_head is
// not 0 or the registry is empty, else at its tail; nullptr when all 64 are
// in use. The fields are left as they were, so the taker sets them all.
app_entry* app_entry_new(std::int16_t at_head);
// Unlinks the entry from the registry (when it is there) and frees it.
void app_entry_remove(app_entry* entry);
void app_list_reverse();

// Mode not 0: the entry whose desktop object is `object`. Mode 0: the first
// entry without a desktop place of that kind whose document types match the
// name (*is_program 0) or else whose name matches it (*is_program 1);
// *is_program is written only on a match.
app_entry* find_app_for(std::int16_t mode, std::uint16_t kind, std::int16_t object, const char* file_name,
                        std::int16_t* is_program);
// 1 when the entry names one program rather than a pattern.
std::int16_t is_program_name(const app_entry* entry);
std::int16_t fewer_than_two_disks();
app_entry* disk_entry_of_drive(std::uint16_t letter);

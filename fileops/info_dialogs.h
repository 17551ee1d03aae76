#pragma once
// New folders and the information dialogs of files, folders and disks.
//
// Paths are search paths of a window's folder, D:\F1\F2\*.*; the name of an
// entry goes where the pattern is. Names appear in the dialogs in the
// 11-character field form (name_to_field), dates as mmddyy and times as
// hhmm with am or pm, which the fields' templates punctuate. The counts of
// folders and disks come from the counting walk of the file operations.
#include <cstdint>

#include "platform/far_memory.h"

struct desk_window;
struct dir_entry;

// Asks for a name and makes the folder in the window's folder; every window
// that shows that folder lists it at once. A taken name asks again (alert
// 27, button 2); a name a DOS disk cannot hold asks again after alert 32.
// -> 0 when the window's folder is too deep for another level (alert 31),
// else 1.
std::int16_t new_folder(desk_window* window);

// Shows the file's name, size, date, time and read-only attribute, and
// renames it and sets or clears read-only as the user changed them; the
// entry follows what succeeded. A failed rename keeps the old name, and a
// read-only change is then applied under it. -> 0 when cancelled; else 1
// when every change tried succeeded (or nothing changed), 0 when one
// failed. On 1 the caller re-reads the windows that show the folder.
std::int16_t file_info(const char* path, dir_entry* entry);
// Shows the folder's name, date and time, and the folders, files and bytes
// it holds. -> 1.
std::int16_t folder_info(const char* path, dir_entry* entry);
// Shows the drive's letter and volume label, the folders, files and bytes
// found on it and its free bytes. -> 1.
std::int16_t disk_info(char letter);

// The date and time of the record (packed as the disk system keeps them)
// into the date and time fields, and the 32-bit size into the size field.
void date_time_size_fields(far_address tree, const dir_entry* record, std::int16_t date_field, std::int16_t time_field,
                           std::int16_t size_field, std::uint32_t size);
// The 32-bit value as decimal text into the field.
void number_into_field(far_address tree, std::int16_t field, std::uint32_t value);
// Counts what the folder of the search path holds, hidden and system files
// included, with the walk's depth limit; the folder itself is not counted.
// The files and folders counts go into their fields; the bytes stay in the
// walk's counters. -> 1, or 0 when the walk failed (its error was shown).
std::int16_t count_into_fields(far_address tree, std::int16_t files_field, std::int16_t folders_field,
                               const char* path);

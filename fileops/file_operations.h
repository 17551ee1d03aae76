#pragma once
// Copying and deleting the selected files and folders of a folder. A drop
// (dragdrop/) asks for the work with copy_to_folder or operation_for_icon.
// Every operation first counts what it touches (files, folders, bytes),
// shows the counts in a confirmation dialog when the settings ask for one,
// and keeps that dialog up as progress, its counts going down. Folders are
// walked depth first with one find record a level; copies keep the date,
// time and attributes of their sources. See docs/file-operations.md.
//
// The entries that take part are those of the source list whose screen
// object is selected (a whole-disk operation points every entry at object 0
// and selects the tree's root for the while).
#include <cstdint>

#include "dirs/dirs_storage.h"
#include "fileops/fileops_storage.h"
#include "platform/far_memory.h"

struct app_entry;

namespace file_operation_codes {
constexpr std::int16_t none = -1, count = 0, remove = 1, copy = 2;
}

namespace fileops_resources {
constexpr std::int16_t copy_tree = 9, delete_tree = 10, conflict_tree = 11;
constexpr std::int16_t count_folders = 2, count_files = 3, proceed = 4, cancel = 5;
constexpr std::int16_t conflict_old_name = 2, conflict_new_name = 3;
constexpr std::int16_t copy_into_itself_alert = 21, disk_full_alert = 28, not_a_dos_name_alert = 36,
                       too_deep_alert = 38;
}  // namespace fileops_resources

// Copies the selection of the source list into the folder of the search
// path `destination`, or into the folder item `entry` shows when the drop
// landed on a folder (`app` of kind 1). -> 1 when an operation ran, 0 when
// it was refused.
std::int16_t copy_to_folder(folder_list* source, const char* destination, app_entry* app, dir_entry* entry);
// A desktop icon as target: a disk (kind 2) copies the selection to its
// root, the trash (kind 3) deletes it, anything else does nothing. -> 1
// when an operation ran.
std::int16_t operation_for_icon(folder_list* source, app_entry* app, std::int16_t object);
// Counts, then runs `operation` on the selection of the list with
// drop_target_path as destination. -> 0 for no operation or a refused copy,
// else 1 (also when it was cancelled or stopped half-way: callers then
// refresh their windows).
std::int16_t run_file_operation(std::int16_t operation, folder_list* source);

// One operation on the entries from `first` that take part. Counting (0)
// zeroes operation_counts and leaves the results in files, folders and
// bytes; deleting and copying take the counts in files and folders for
// their dialogs. -> 0 when no copy buffer could be had, else 1.
std::int16_t file_operation(std::int16_t operation, const char* source, dir_entry* first, const char* destination,
                            std::uint32_t& files, std::uint32_t& folders, std::uint32_t& bytes);
// Walks the folder of the search path `source` (ending in "\*.*") and its
// folders, seven levels down, hidden and system files included: counting
// into operation_counts, deleting (the folder itself last), or copying into
// the folder of the search path `destination`. `tree` is the progress
// dialog, or 0. The walk works on copies of both paths. -> 1 to go on, 0
// after an error (its alert shown).
std::int16_t walk_folder(std::int16_t operation, far_address tree, const char* source, const char* destination,
                         std::uint32_t& files, std::uint32_t& folders);

// Copies one file, asking in the name-conflict dialog when the destination
// exists; `known_free` says it cannot (its folder was made empty by this
// operation), and it is not probed. -> 1 to go on (copied or skipped), 0
// after an error.
std::int16_t copy_one_file(const char* source, char* destination, unsigned destination_size, std::uint16_t time,
                           std::uint16_t date, std::uint16_t attributes, bool known_free = false);
// Makes the folder `target` as a copy of the folder of the search path
// `source` (ending in "\*.*"), keeping that folder's host name where the
// disk system can. -> 1 made; 0 with the disk system's error code in AX.
std::int16_t make_folder_copy(char* source, const char* target);
// -> 1 deleted, 0 after an error (shown).
std::int16_t delete_one_file(const char* path);
// -> 1 when the last disk call succeeded; otherwise shows the disk system's
// error for its code and returns 0.
std::int16_t check_disk_error();
// -> 1 allowed, 0 when the destination lies in one of the selected folders
// (alert 21 shown).
std::int16_t refuse_copy_into_itself(const char* source, dir_entry* first, const char* destination);
// Whether an entry takes part in the operation.
bool entry_takes_part(const dir_entry* entry);

// The dialogs of an operation (fileops/operation_dialogs.cpp).
far_address operation_tree(std::int16_t index);
// The count into the text and into field `object` of the progress dialog,
// redrawn when `redraw` is 1.
void show_count(far_address tree, std::int16_t object, std::uint32_t count, std::int16_t redraw);
// One less in the count of field `object`, shown at once.
void count_down(far_address tree, std::int16_t object, std::uint32_t& count);
// Shows the confirmation with both counts. -> 1 to proceed, 0 cancelled.
std::int16_t confirm_operation(far_address tree, std::uint32_t files, std::uint32_t folders);
// Shows and runs the name-conflict dialog with the old-name and new-name
// texts. -> 1 to go on, 0 cancelled.
std::int16_t show_conflict_dialog();
// Releases the dialog area of the operation, if one was reserved.
void release_operation_dialogs();

#pragma once
// Copying and deleting files and folders. The caller lists the items and
// the destination in a file_operation_request (fileops/operation_request.h)
// and reads what was done from the file_operation_result; a drop
// (dragdrop/) asks for the work with copy_to_folder or operation_for_icon.
// Every operation first counts what it touches (files, folders, bytes),
// shows the counts in a confirmation dialog when the settings ask for one,
// and keeps that dialog up as progress, its counts going down. Folders are
// walked depth first with one find record a level; copies keep the date,
// time and attributes of their sources. See docs/file-operations.md.
#include <cstdint>

#include "dirs/dirs_storage.h"
#include "fileops/fileops_storage.h"
#include "fileops/operation_request.h"
#include "platform/far_memory.h"

struct app_entry;

namespace fileops_resources {
constexpr std::int16_t copy_tree = 9, delete_tree = 10, conflict_tree = 11;
constexpr std::int16_t count_folders = 2, count_files = 3, proceed = 4, cancel = 5;
constexpr std::int16_t conflict_old_name = 2, conflict_new_name = 3;
constexpr std::int16_t copy_into_itself_alert = 21, disk_full_alert = 28, path_too_long_alert = 31,
                       not_a_dos_name_alert = 36, too_deep_alert = 38, left_out_alert = 43, trash_refused_alert = 48,
                       source_changed_alert = 49, gone_alert = 50;
// The delete confirmation's two notes, one shown: what is deleted is erased
// (6), or goes into the host's trash (10).
constexpr std::int16_t erase_note = 6, trash_note = 10;
}  // namespace fileops_resources

// What the disk system says an entry is on the host (find masks with 80h,
// byte 43 of the find record): a plain file or folder, a link inside the
// drive, a link leading out of it or to nothing, a pipe or device.
namespace host_kinds {
constexpr std::uint8_t plain = 0, link = 1, broken_link = 2, special = 3;
}
constexpr int host_kind_at = 43;
// The find mask of the engine: hidden, system and folders, and host kinds.
constexpr std::uint16_t walk_attributes = 0x96;

// An entry as a find record gives it.
struct found_entry {
    std::uint8_t attributes;
    std::uint16_t time;
    std::uint16_t date;
    std::uint32_t size;
    const char* name;
    std::uint8_t kind;
};

// Copies the request's items into the folder of the search path
// `destination`, or into the folder item `entry` shows when the drop landed
// on a folder (`app` of kind 1). Sets the request's kind and destination.
file_operation_result copy_to_folder(file_operation_request& request, const char* destination, app_entry* app,
                                     dir_entry* entry);
// A desktop icon as target: a disk (kind 2, its drive letter `drive`)
// copies the items to its root, the trash (kind 3) deletes them, anything
// else does nothing.
file_operation_result operation_for_icon(file_operation_request& request, app_entry* app, char drive);
// Counts, then runs the request's operation. `ran` is 0 for no operation or
// a refused copy, else 1 (also when it was cancelled or stopped half-way:
// callers then refresh their windows).
file_operation_result run_file_operation(const file_operation_request& request);

// One pass over the request's items: counting (`operation` 0) zeroes
// operation_counts and leaves the results in files, folders and bytes;
// deleting and copying (the request's kind) take the counts in files and
// folders for their dialogs. -> 0 when no copy buffer could be had (error 8
// shown; nothing is done), else 1.
std::int16_t file_operation(std::int16_t operation, const file_operation_request& request, std::uint32_t& files,
                            std::uint32_t& folders, std::uint32_t& bytes);
// Walks the folder of the search path `source` (ending in "\*.*") and its
// folders, seven levels down, hidden and system files included: counting
// into operation_counts, deleting (the folder itself last), or copying into
// the folder of the search path `destination`; its progress shows in the
// dialog the operation's progress was begun with. The walk works on copies
// of both paths. -> 1 to go on, 0 after an error (its alert shown).
std::int16_t walk_folder(std::int16_t operation, const char* source, const char* destination, std::uint32_t& files,
                         std::uint32_t& folders);

// Copies one file, asking in the name-conflict dialog when the destination
// exists; `known_free` says it cannot (its folder was made empty by this
// operation), and it is not probed. -> 1 to go on (copied or skipped), 0
// after an error.
std::int16_t copy_one_file(const char* source, char* destination, unsigned destination_size, std::uint16_t time,
                           std::uint16_t date, std::uint16_t attributes, bool known_free = false);
// The entry a find record holds (the engine's records are 44 bytes, the
// host kind in the last).
found_entry entry_in_record(const std::uint8_t* record);
// An entry of a kind other than plain (fileops/host_entries.cpp), at
// `source` and, for a copy, `destination` (its name put in both): counted
// as a file, deleted as it is, copied as a link where the destination can
// hold one, else as the file a link names; the rest is left out. `known_free`
// as for copy_one_file. -> 1 to go on, 0 after an error (shown).
std::int16_t work_on_host_entry(std::int16_t operation, const found_entry& entry, const char* source, char* destination,
                                unsigned destination_size, bool known_free);
// After a copy: alert 43 with how many entries were left out and the first
// one's name, when any were.
void report_left_out();

// The copy of the open file `source` (its path `original`) at
// `destination`, a free name or, with `replace`, the file there replaced:
// written whole with the date, time and attributes given, or not at all
// (fileops/write_copy.cpp). -> 1 written; 0 after the alert, shown once
// the part written is gone.
std::int16_t write_file_copy(const char* original, std::uint16_t source, const char* destination, std::uint16_t time,
                             std::uint16_t date, std::uint16_t attributes, bool replace);
// Makes the folder `target` as a copy of the folder of the search path
// `source` (ending in "\*.*"), keeping that folder's host name where the
// disk system can. -> 1 made; 0 with the disk system's error code in AX.
std::int16_t make_folder_copy(char* source, const char* target);
// -> 1 deleted, 0 after an error (shown).
std::int16_t delete_one_file(const char* path);
// -> 1 when the last disk call succeeded; otherwise shows the disk system's
// error for its code and returns 0.
std::int16_t check_disk_error();
// Shows the disk system's error alert for `code`. -> 0.
std::int16_t show_disk_error(std::uint16_t code);
// -> 1 when `drive` (a letter) may be written; 0 when it is write-protected
// (an archive or disc image), after the disk system's alert for error 19.
std::int16_t refuse_write_protected(char drive);
// -> 1 allowed, 0 when the destination lies in one of the request's
// folders (alert 21 shown).
std::int16_t refuse_copy_into_itself(const file_operation_request& request);

// The host's trash in a delete (fileops/trash_items.cpp). -> 1 when what
// is deleted on `drive` (a letter) goes into the host's trash, 0 when it is
// erased.
std::int16_t deletes_go_to_trash(char drive);
// A delete from `drive` begins: whether it goes to the trash, none refused.
void begin_trash(char drive);
// The confirmation `tree` (tree 10) says whether the items are erased or
// go into the host's trash.
void show_trash_or_erase(far_address tree, std::int16_t to_trash);
// Moves the top-level item `index` (at the source work path) into the
// host's trash, its counts off the progress. -> 1 to go on (moved, or
// refused and kept for erase_refused_instead), 0 after an error (shown),
// or trash_erases_item when the drive has no trash after all.
constexpr std::int16_t trash_erases_item = 2;
std::int16_t trash_one_item(unsigned index, const found_entry& item, std::uint32_t& files, std::uint32_t& folders);
// After the items: the alert naming the items the trash refused, asking to
// erase them instead. -> 1 when they are to be erased now.
std::int16_t erase_refused_instead(const file_operation_request& request);
bool trash_refused_item(unsigned index);

// The dialogs of an operation (fileops/operation_dialogs.cpp).
far_address operation_tree(std::int16_t index);
// The count into the text and into field `object` of the progress dialog,
// redrawn when `redraw` is 1.
void show_count(far_address tree, std::int16_t object, std::uint32_t count, std::int16_t redraw);
// Shows the confirmation with both counts. -> 1 to proceed, 0 cancelled.
std::int16_t confirm_operation(far_address tree, std::uint32_t files, std::uint32_t folders);
// Shows and runs the name-conflict dialog with the old-name and new-name
// texts. -> 1 to go on, 0 cancelled.
std::int16_t show_conflict_dialog();
// Releases the dialog area of the operation, if one was reserved.
void release_operation_dialogs();

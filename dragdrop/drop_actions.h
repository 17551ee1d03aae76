#pragma once
// The drop actions: what a release of dragged objects does, by where the
// drag started and where it ended. Items of a directory window dropped on a
// window or a folder item are copied there, on a disk icon to its root, on
// the trash deleted; a disk icon dropped on a window or on another disk has
// its whole root copied, on the trash erased after a confirmation. A drop
// never moves files: it copies or deletes.
//
// After an operation that ran, the windows showing what it changed are read
// again: the source's folder, the target folder and a disk's root.
//
// Windows are window handles, 0 the desktop. Each action is a function of
// its own, so that a command (a key, say) can drop the selection as a drag
// would.
#include <cstdint>

#include "fileops/operation_request.h"
#include "windows/windows_storage.h"

struct app_entry;
struct dir_entry;
struct folder_list;

namespace drop_alerts {
constexpr std::int16_t trash_on_icon = 22, erase_disk = 23, items_on_desktop = 25, trash_on_window = 26;
// The second line of alert 23 (free strings).
constexpr std::int16_t is_erased = 46, goes_to_trash = 47;
constexpr std::int16_t disk_root_too_large = 40;
}  // namespace drop_alerts

// Hands a drop to its action by source and target. target_root is the
// target window's root (1 for the desktop); a target object equal to it is
// the background, -1 nothing at all (a window's frame), which does nothing.
// -> 0.
std::int16_t drop_dispatch(std::int16_t source_window, std::int16_t target_window, std::int16_t target_root,
                           std::int16_t target_object);

// Window items onto a window: into its folder, or into the folder item
// they were dropped on.
void drop_to_window(std::int16_t source_window, std::int16_t target_window, std::int16_t target_object);
// Window items onto a desktop icon: a disk takes a copy in its root, the
// trash deletes them.
void drop_to_desktop_icon(std::int16_t source_window, std::int16_t target_object);
// The selected disk icons onto a window: the first disk's root is copied
// there (alert 26 for the trash met before it).
void drop_disks_to_window(std::int16_t target_window, std::int16_t target_object);
// The selected disk icons onto another desktop icon: the first disk's root
// is copied onto a disk, or erased onto the trash once alert 23 is answered
// with its first button (alert 22 for the trash among them).
void drop_disks_to_desktop_icon(std::int16_t target_object);

// The selection of the current window, or the desktop's selected disks,
// dropped on the trash icon as a drag there would drop them (the Delete
// key). Nothing without a trash icon or a selection.
void drop_selection_on_trash();

// The whole root of the disk of `icon` copied into the window's folder
// (window not null) or handed to the icon (a disk or the trash). A root
// that cannot be listed whole is refused with alert 40: a copy or erase of
// part of a disk would pass for the whole. The desktop's selection is
// cleared afterwards. -> 1 when an operation ran (what it did in `done`).
std::int16_t whole_disk_operation(std::int16_t icon, desk_window* window, app_entry* entry, dir_entry* target_entry,
                                  std::int16_t target_object, file_operation_result& done);

// whole_disk_operation for the disk of a drive letter, leaving the
// selection as it is.
std::int16_t disk_root_operation(char letter, desk_window* window, app_entry* entry, dir_entry* target_entry,
                                 std::int16_t target_object, file_operation_result& done);

// Every entry of the root of `drive` found with `attributes`, as the items
// of one operation, copied into the window's folder (or the folder item
// `target_entry`; window not null) or handed to the icon `entry`. -> 1 when
// an operation ran (what it did in `done`), 0 when none did, -1 when the
// pools cannot list the whole root (nothing is done: the caller says so).
std::int16_t root_operation(char drive, std::uint16_t attributes, desk_window* window, app_entry* entry,
                            dir_entry* target_entry, std::int16_t target_object, file_operation_result& done);

// The request's items are the entries of the list whose screen objects are
// selected, in the list's order.
void request_from_selection(file_operation_request& request, const folder_list* list);
// The drive letter of a desktop icon object, 0 for none.
char drive_of_target(std::int16_t object);

// After a copy into a window: the windows on its folder, and those on the
// folder `destination` the copy went into (a folder item's).
void refresh_after_copy_into(desk_window* target, const char* destination);
// The windows showing a disk's root, read again.
void refresh_root_windows(char drive);

// The near address of a one-letter text holding the drive, for an alert's
// %S; the text stays until the next call.
std::uint16_t drive_text_argument(char drive);

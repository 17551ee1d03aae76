#pragma once
// The progress of a copy or a delete: its dialog's counts go down as each
// file and folder is done, a bar below them fills by the bytes done of the
// bytes the count pass found (so one large file moves it too), and its
// Cancel button, shown as Stop, or Escape stops the work at the next safe
// point: between two files, or between two chunks of a large file. The
// dialog is drawn at most once a tick of the clock, whatever the pace of
// the work. Without a dialog only Escape stops it.
#include <cstdint>

#include "fileops/fileops_storage.h"
#include "platform/far_memory.h"

namespace fileops_resources {
constexpr std::int16_t progress_bar = 7, progress_fill = 8, stop_text = 9;
constexpr std::int16_t stopped_alert = 44;
}  // namespace fileops_resources

// The work begins: `tree` is the progress dialog (tree 9 or 10, already
// open) or 0, with the counts of the count pass.
void progress_begin(far_address tree, std::uint32_t files, std::uint32_t folders, std::uint32_t bytes);
// An empty bar in `tree`, for its confirmation.
void progress_clear_bar(far_address tree);
// A file of `size` bytes is done: one off `files` and off the files shown.
void progress_file_done(std::uint32_t& files, std::uint32_t size);
// A folder is done: one off `folders` and off the folders shown.
void progress_folder_done(std::uint32_t& folders);
// A folder with all it holds is done at once (moved into the host's
// trash): its counted files, folders and bytes come off.
void progress_tree_done(std::uint32_t& files, std::uint32_t& folders, const operation_counters& tree);
// `copied` bytes of the file being copied are written.
void progress_in_file(std::uint64_t copied);
// Draws both counts and the bar now.
void progress_draw();
// A safe point: draws what changed when a tick has passed, and looks for
// input. -> 1 to go on, 0 once the user has asked to stop.
std::int16_t progress_goes_on();
// The work ends: Cancel gets its own text back and the input that came
// is dropped (frame/long_work.h). -> 1 when the user stopped the work.
std::int16_t progress_end();
// After the dialog has closed: the alert saying what was done and that
// the rest was not.
void show_stopped();

#pragma once
// The copy and delete engine's static storage, one record in the data
// segment: the counters of the count pass, the copy buffer, the find records
// of the walk (one a level), the paths being worked on and the texts of the
// dialogs. Nothing is kept from one operation to the next.
#include <cstdint>

#include "platform/far_memory.h"

// Levels the walk lists: the folder it starts in and seven below it.
constexpr int walk_levels = 8;
constexpr int find_record_size = 44;
// A work path holds a search path of a window (at most 81 characters as a
// drop target) and seven more levels of 8.3 folder names and a file name,
// so no walk can run out of room.
constexpr int work_path_size = 208;
constexpr int name_text_size = 13;   // the 11-character field form, or NAME.EXT
constexpr int count_text_size = 12;  // a 32-bit count in decimal
// One bit for each item a request may hold (operation_item_limit), and the
// names of those the host's trash refused, as one line of an alert.
constexpr int trash_marks_size = 400 / 8;
constexpr int refused_names_size = 40;

// The count pass adds up the files, folders and bytes of an operation.
// `too_deep` is set when it finds a folder below the deepest level the walk
// lists: such a folder would be left out, so a copy is refused before it
// starts.
struct operation_counters {
    std::uint32_t files;
    std::uint32_t folders;
    std::uint32_t bytes;
    std::uint16_t too_deep;
};

// The progress of the operation under way (fileops/operation_progress.h):
// what the count pass found, what is done, and when the dialog was last
// drawn.
struct operation_progress {
    far_address tree;  // the progress dialog, or 0
    std::uint32_t files_total, folders_total, bytes_total;
    std::uint32_t files_done, folders_done;
    std::uint32_t files_left, folders_left;  // the counts the dialog shows
    std::uint64_t bytes_done;                // of the files done
    std::uint64_t bytes_in_file;             // of the file being copied
    std::uint32_t drawn_at;                  // the clock's tick at the last drawing
    std::int16_t changed;                    // something to draw since then
    std::uint16_t steps;                     // safe points since the last look for input
    std::uint64_t bytes_at_look;             // bytes done at the last look
    far_address cancel_text;                 // Cancel's own text, put back at the end
};

struct fileops_storage {
    operation_counters counts;
    far_address copy_buffer;
    std::uint16_t copy_buffer_size;
    std::uint8_t find_stack[walk_levels][find_record_size];

    // The top level's paths: the entry being worked on in the source folder
    // and in the destination.
    char source_work_path[work_path_size];
    char target_work_path[work_path_size];
    // The walk's own copies of the paths it extends and restores, so a
    // caller's buffer is never written past its size.
    char walk_source_path[work_path_size];
    char walk_target_path[work_path_size];
    // refuse_copy_into_itself cuts copies of both paths component by
    // component.
    char compare_source[work_path_size];
    char compare_target[work_path_size];
    // The file information of a source and of the file of its copy's
    // name, which tells one host file under two names.
    std::uint8_t source_information[52];
    std::uint8_t target_information[52];
    // A copy written under a temporary name before it replaces a file.
    char temporary_path[work_path_size];

    // Texts of the name-conflict dialog: field forms, then NAME.EXT forms.
    char old_name_text[name_text_size];
    char new_name_text[name_text_size];
    char previous_new_name[name_text_size];
    char new_name[name_text_size];
    // The counts of the confirmation and progress dialogs.
    char files_text[count_text_size];
    char folders_text[count_text_size];

    // Which of the walk's destination folders it made itself: they were
    // empty, so no file copied into them needs its name probed. The top
    // level's is set by file_operation before the walk starts.
    std::uint8_t made_folder[walk_levels];
    std::uint8_t top_folder_made;

    // The entries a copy left out (links it cannot make, pipes, devices)
    // and the first one's name, for the alert at its end.
    std::uint32_t left_out;
    char first_left_out[name_text_size];
    // The items no longer there when the work came to them (moved, renamed
    // or removed outside the desktop), and the first one's name.
    std::uint16_t gone;
    char first_gone[name_text_size];
    // The name of a source that changed while it was copied, for its alert.
    char changed_name[name_text_size];

    std::int16_t dialog_area_reserved;
    std::int16_t operation_confirm;
    operation_progress progress;

    // A delete into the host's trash (fileops/trash_items.cpp): whether
    // this one goes there, which of the request's items the trash did not
    // take (a bit an item), how many, and their names for the alert.
    std::int16_t to_trash;
    std::uint8_t trash_refused[trash_marks_size];
    std::uint16_t trash_refused_count;
    char refused_names[refused_names_size];
};

fileops_storage& fileops_data();

inline operation_counters& operation_counts() { return fileops_data().counts; }
inline char* target_work_path() { return fileops_data().target_work_path; }

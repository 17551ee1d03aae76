#pragma once
// The information dialogs' static storage, one record in the data segment:
// the texts they put into and read out of their fields. Every number text
// holds the ten digits of the largest 32-bit value and its terminator, and
// every name text the 11 characters of the field form and its terminator,
// so no value and no typed name can run past them; a host name is cut to
// the places its field has.
#include <cstdint>

constexpr int info_number_text_size = 12;  // "4294967295" and the terminator
constexpr int info_name_text_size = 13;    // "NAME    EXT" or "NAME.EXT" and room to spare
constexpr int info_stamp_text_size = 8;    // "mmddyy" or "hhmmam"
constexpr int info_host_name_size = 32;    // the 31 places of file information's host name

struct info_storage {
    char old_field[info_name_text_size];  // the name as the dialog showed it
    char new_field[info_name_text_size];  // the name field as the user left it
    char old_name[info_name_text_size];   // both as NAME.EXT
    char new_name[info_name_text_size];
    char number_text[info_number_text_size];
    char stamp_text[info_stamp_text_size];
    char volume_label[info_name_text_size];
    char drive_text[2];
    char host_name[info_host_name_size];
};

info_storage& info_data();

#pragma once
// The views' static storage, one record in the data segment: the item
// geometry of the current view, the text-line drawing entry and its
// buffers, and the scratch texts of the window life cycle.
#include <cstdint>

struct views_storage {
    // Item geometry, set by set_view (view_mode and sort_key themselves live
    // with the directory model).
    std::int16_t item_width, item_height;  // one item object
    std::int16_t gap_x, gap_y;             // space before an item in its cell
    std::int16_t pitch_x, pitch_y;         // the cell
    std::int16_t items_per_row;            // cells of a grid row

    // The text-line entry: the bytes that stand for its code, whether it
    // has been registered in this run, the copy of the services' parameter
    // block and the line being drawn.
    std::uint8_t line_entry_code[16];
    std::uint16_t line_entry_registered;
    std::uint8_t line_call[30];
    char line_text[64];

    // The live settings: applied from the saved settings at start, changed
    // by the preferences, read by copying and deleting.
    std::int16_t confirm_copies, confirm_deletes, double_click_speed;

    // The redraw message posted to ourselves (8 words).
    std::int16_t redraw_message[8];

    // The info line: its pattern (free string 0) cut to a length whose
    // every possible expansion fits the scratch, the words its conversions
    // take (beyond the three it is given, zeros) and where it is formatted
    // before it is cut to the window's info buffer.
    char info_pattern[48];
    std::uint16_t info_arguments[48];
    char info_scratch[256];

    // Paths split for showing, going up and restoring windows.
    char drive;
    char folder[65];
    char name[9];
    char extension[4];
    char path_copy[68];
};

views_storage& views_data();

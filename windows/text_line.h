#pragma once
// The lines of the text view: one line of 44 characters for an entry
// (folder mark, name, extension, size, date, time), and the drawing entry
// that the window services call for every type-24 item.
#include <cstdint>

#include "platform/far_memory.h"

constexpr int text_line_columns = 44;
constexpr int text_line_block_size = 30;  // the services' parameter block

// The line for the entry fields that start at `attributes` (attributes,
// time, date, size, name: the find-data order). `line` holds at least 56
// bytes; -> the number of characters, 44 unless the size has more than 8
// digits, which pushes the rest of the line to the right.
int format_text_line(const std::uint8_t* fields, char* line);

// The drawing entry called back by the window services with the far
// address of the 30-byte parameter block; -> the state word, unchanged.
std::uint16_t text_line_entry(far_address parameter_block);
// Far address of the entry, registered on first use in each run.
far_address text_line_entry_address();

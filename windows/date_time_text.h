#pragma once
// Packed DOS dates and times as the short texts the text view and the
// information dialogs show.
#include <cstdint>

// Two decimal digits with a leading zero (values 0 to 99); 3 bytes.
void two_digits(std::uint16_t value, char* text);
// hhmm on the 12-hour clock followed by "am" or "pm"; 7 bytes. 00:05 gives
// 1205am, 12:30 1230pm, 23:59 1159pm.
void format_time(std::uint16_t packed_time, char* text);
// mmddyy with the last two digits of the year; 7 bytes. 14 May 1987 gives
// 051487.
void format_date(std::uint16_t packed_date, char* text);

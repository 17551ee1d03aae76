#include "windows/date_time_text.h"

#include "platform/text.h"

void two_digits(std::uint16_t value, char* text) {
    // A value past 99 would need a third digit and overrun the text: keep the
    // last two, as the year already does.
    value = std::uint16_t(value % 100);
    copy_text("00", text);
    std::uint16_t arguments[1] = {value};
    format_text(value <= 9 ? text + 1 : text, "%W", arguments);
}

void format_time(std::uint16_t packed_time, char* text) {
    std::uint16_t hour = packed_time >> 11;
    std::uint16_t minute = (packed_time >> 5) & 0x3F;
    const char* half = hour >= 12 ? "pm" : "am";
    if (hour == 0)
        hour = 12;
    else if (hour > 12)
        hour = std::uint16_t(hour - 12);
    two_digits(hour, text);
    two_digits(minute, text + 2);
    copy_text(half, text + 4);
}

void format_date(std::uint16_t packed_date, char* text) {
    std::uint16_t year = std::uint16_t(1980 + (packed_date >> 9));
    two_digits((packed_date >> 5) & 0x0F, text);
    two_digits(packed_date & 0x1F, text + 2);
    two_digits(year % 100, text + 4);
}

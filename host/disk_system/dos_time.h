#pragma once
// DOS packed dates and times (local time): date = years since 1980 in bits
// 15-9, month 8-5, day 4-0; time = hours 15-11, minutes 10-5, seconds / 2 4-0.
#include <cstdint>
#include <ctime>

namespace host {

struct dos_stamp {
    std::uint16_t time = 0;
    std::uint16_t date = (1 << 5) | 1;  // 1 January 1980
    bool operator==(const dos_stamp&) const = default;
};

// Host times before 1980 read as the first DOS moment, after 2107 as the
// last; odd seconds are rounded down to the 2-second step.
dos_stamp dos_stamp_of(std::time_t t);
std::time_t time_of(dos_stamp s);

}  // namespace host

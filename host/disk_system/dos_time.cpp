#include "host/disk_system/dos_time.h"

namespace host {

dos_stamp dos_stamp_of(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) return {};
    if (tm.tm_year > 207) return {std::uint16_t((23 << 11) | (59 << 5) | 29), std::uint16_t((127 << 9) | (12 << 5) | 31)};
    return {std::uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2)),
            std::uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday)};
}

std::time_t time_of(dos_stamp s) {
    std::tm tm{};
    tm.tm_year = (s.date >> 9) + 80;
    tm.tm_mon = ((s.date >> 5) & 15) - 1;
    tm.tm_mday = s.date & 31;
    tm.tm_hour = s.time >> 11;
    tm.tm_min = (s.time >> 5) & 63;
    tm.tm_sec = (s.time & 31) * 2;
    tm.tm_isdst = -1;   // let the host decide whether summer time applied then
    return std::mktime(&tm);
}

}  // namespace host

#include "host/disk_system/dos_time.h"

namespace host {

dos_stamp dos_stamp_of(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) return {};
    if (tm.tm_year > 207)
        return {std::uint16_t((23 << 11) | (59 << 5) | 29), std::uint16_t((127 << 9) | (12 << 5) | 31)};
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
    // As mktime with the host deciding whether summer time applied then, but
    // through localtime_r, which reads the host's time zone once: glibc's
    // mktime looks at /etc/localtime again at every call, one copied file
    // after another. The offset of the moment found is checked once more,
    // so a time just across a change of offset lands on its own side.
    const std::time_t as_utc = timegm(&tm);
    std::time_t t = as_utc;
    for (int i = 0; i < 2; ++i) {
        std::tm local{};
        if (!localtime_r(&t, &local)) break;
        t = as_utc - local.tm_gmtoff;
    }
    return t;
}

}  // namespace host

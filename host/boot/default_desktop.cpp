/*
 * Scans the configuration text once, line by line, collecting the drive letters shown, the number
 * of disk lines and the end of the last one. Drives whose letter was not seen then become new
 * lines, inserted together at that point.
 */
#include "host/boot/default_desktop.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace host {

namespace {

constexpr int icons_a_column = 4;
constexpr int hard_disk_icon = 0, diskette_icon = 1;  // records of the icon files

// The drive letter of a disk line "#Mccrriidd L name@ types@", or 0.
char letter_of_disk_line(const std::string& line) {
    if (line.rfind("#M", 0) != 0) return 0;
    // Position 10 lies past "#M" and its eight hex digits; a shorter line finds nothing and gives
    // 0.
    std::size_t at = line.find_first_not_of(' ', 10);
    return at == std::string::npos ? 0 : char(std::toupper(static_cast<unsigned char>(line[at])));
}

std::string disk_line(int place, const drive_setting& d) {
    std::string label = d.diskette ? "Diskette " : "Disk ";
    label += d.letter;
    char text[64];
    // Place 5 for hard disk C gives column 1, row 1: "#M010100FF C Disk C@ @".
    std::snprintf(text, sizeof text, "#M%02X%02X%02XFF %c %s@ @\r\n", place / icons_a_column, place % icons_a_column,
                  d.diskette ? diskette_icon : hard_disk_icon, d.letter, label.c_str());
    return text;
}

}  // namespace

std::string with_drive_icons(const std::string& configuration, const std::vector<drive_setting>& drives) {
    std::string shown;  // letters with a disk line
    std::size_t after_last = std::string::npos;
    int icons = 0;
    for (std::size_t at = 0; at < configuration.size();) {
        std::size_t end = configuration.find('\n', at);
        end = end == std::string::npos ? configuration.size() : end + 1;
        if (char letter = letter_of_disk_line(configuration.substr(at, end - at))) {
            shown += letter;
            after_last = end;
            ++icons;
        }
        at = end;
    }
    // Sorted in a copy, so the places follow the letters, not the order the drives were given in.
    std::vector<drive_setting> sorted = drives;
    std::sort(sorted.begin(), sorted.end(),
              [](const drive_setting& a, const drive_setting& b) { return a.letter < b.letter; });
    std::string added;
    for (const drive_setting& d : sorted)
        if (shown.find(d.letter) == std::string::npos) added += disk_line(icons++, d);
    if (added.empty()) return configuration;
    std::string out = configuration;
    // Without a disk line in the text, the new ones go at its end.
    out.insert(after_last == std::string::npos ? out.size() : after_last, added);
    return out;
}

}  // namespace host

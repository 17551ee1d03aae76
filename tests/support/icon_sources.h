#pragma once
// Icon compiler sources for tests and fuzz targets.
#include <sstream>
#include <string>
#include <vector>

// An icon source of `records` records of 32 x `height` pixels: one mask
// shared by all (the whole box), and an image per record with a mark at a
// place of its own, so no two images are alike. Pairs 0 to names.size() - 1
// get the names given (an empty one stays unnamed).
inline std::string icon_source(int records, int height, const std::vector<std::string>& names = {}, int label_x = 0) {
    std::ostringstream s;
    s << "size 32 " << height << "\nlabel_x " << label_x << "\n";
    for (int k = 0; k < records; ++k) {
        s << "icon " << k << "\n";
        for (int y = 0; y < height; ++y) {
            std::string row(32, '-');
            if (y == 0 || y == height - 1) row.assign(32, '#');
            row[0] = row[31] = '#';
            if (y == 1 + k / 30 % (height - 2)) row[std::size_t(1 + k % 30)] = '#';
            s << row << "\n";
        }
    }
    for (std::size_t n = 0; n < names.size(); ++n)
        if (!names[n].empty()) s << "name " << n << " " << names[n] << "\n";
    return s.str();
}

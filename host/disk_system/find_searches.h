#pragma once
// Searches in progress (4Eh/4Fh, 11h/12h). A search keeps the entries that
// matched at find first, so find next goes on correctly while the caller
// deletes or copies what it found; the find area itself holds the search's
// number, so any number of find areas search at once. Searches are dropped
// at their end, when find first starts again in the same find area, and the
// oldest when too many are open.
#include <cstdint>
#include <map>
#include <vector>

#include "host/disk_system/drive.h"

namespace host {

class find_searches {
public:
    // Starts a search for the area at linear address `area`; returns its number (never 0).
    std::uint32_t start(std::uint32_t area, std::vector<dos_entry> matches);
    // The next entry of a search, or nothing at its end or for an unknown number.
    // The entry stays valid until the next call.
    const dos_entry* next(std::uint32_t number);
    // The entries `next` would still give, "." and ".." not counted; the
    // search ends. 0 for an unknown number.
    std::uint32_t count_rest(std::uint32_t number);
    void clear() {
        searches_.clear();
        by_area_.clear();
    }

    static constexpr std::size_t most_open = 128;

private:
    struct search {
        std::uint32_t area;
        std::vector<dos_entry> matches;
        std::size_t position = 0;
    };
    void end(std::map<std::uint32_t, search>::iterator it);

    std::map<std::uint32_t, search> searches_;  // by number, oldest first
    std::map<std::uint32_t, std::uint32_t> by_area_;
    std::uint32_t last_number_ = 0;
};

}  // namespace host

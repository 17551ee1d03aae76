/*
 * Keeps the matches of running searches and hands them out in order. A new search is filed under a
 * fresh number and under its area, later calls find it by the number, and both records go together
 * when it ends.
 */
#include "host/disk_system/find_searches.h"

namespace host {

std::uint32_t find_searches::start(std::uint32_t area, std::vector<dos_entry> matches) {
    if (auto old = by_area_.find(area); old != by_area_.end()) {
        searches_.erase(old->second);
        by_area_.erase(old);
    }
    while (searches_.size() >= most_open) {
        by_area_.erase(searches_.begin()->second.area);
        searches_.erase(searches_.begin());
    }
    // Zero is skipped when the counter wraps, since a zero number in a find area must match no
    // search.
    if (++last_number_ == 0) last_number_ = 1;
    searches_[last_number_] = {area, std::move(matches), 0};
    by_area_[area] = last_number_;
    return last_number_;
}

// A search ends at the call after its last entry, not with it, because the returned pointer lies
// in the search's own vector.
const dos_entry* find_searches::next(std::uint32_t number) {
    auto it = searches_.find(number);
    if (it == searches_.end()) return nullptr;
    search& s = it->second;
    if (s.position >= s.matches.size()) {
        end(it);
        return nullptr;
    }
    return &s.matches[s.position++];
}

std::uint32_t find_searches::count_rest(std::uint32_t number) {
    auto it = searches_.find(number);
    if (it == searches_.end()) return 0;
    search& s = it->second;
    std::uint32_t count = 0;
    for (std::size_t i = s.position; i < s.matches.size(); ++i)
        if (s.matches[i].name != "." && s.matches[i].name != "..") ++count;
    end(it);
    return count;
}

void find_searches::end(std::map<std::uint32_t, search>::iterator it) {
    if (auto a = by_area_.find(it->second.area); a != by_area_.end() && a->second == it->first) by_area_.erase(a);
    searches_.erase(it);
}

}  // namespace host

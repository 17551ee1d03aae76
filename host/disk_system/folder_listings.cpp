#include "host/disk_system/folder_listings.h"

#include <algorithm>

#include "host/disk_system/dos_names.h"
#include "host/disk_system/host_access.h"

namespace host {

namespace {

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether a change at `changed` lies far enough behind the clock that any
// later change gets another timestamp.
bool settled(const timespec& changed) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::int64_t age = (std::int64_t(now.tv_sec) - changed.tv_sec) * 1'000'000'000 + (now.tv_nsec - changed.tv_nsec);
    return age > folder_listings::settling_nanoseconds;
}

}  // namespace

bool folder_listings::signature::operator==(const signature& o) const {
    return same_time(changed, o.changed) && same_time(modified, o.modified) && size == o.size && links == o.links;
}

const std::string* folder_listings::listing::host_of(const std::string& dos) const {
    auto it = by_dos.find(dos);
    return it == by_dos.end() ? nullptr : &names[it->second].host;
}

folder_listings::listing& folder_listings::of(int dir_fd, const struct stat& folder) {
    signature sig{folder.st_ctim, folder.st_mtim, folder.st_size, folder.st_nlink};
    auto key = std::make_pair(folder.st_dev, folder.st_ino);
    auto it = folders_.find(key);
    if (it != folders_.end() && it->second.settled && it->second.sig == sig) {
        it->second.last_use = ++uses_;
        return it->second.names;
    }
    std::vector<std::string> host_names = host_names_in(dir_fd);
    if (it == folders_.end()) {
        make_room(host_names.size());
        it = folders_.emplace(key, kept{}).first;
    }
    kept& k = it->second;
    // The bits read before stay with the host names that are still there.
    std::unordered_map<std::string, name> before;
    for (auto& n : k.names.names) before.emplace(n.host, std::move(n));
    k.sig = sig;
    k.settled = settled(folder.st_ctim) && settled(folder.st_mtim);
    k.last_use = ++uses_;
    k.names = {};
    for (auto& pair : dos_names::map_host_names(std::move(host_names))) {
        name n;
        if (auto old = before.find(pair.host); old != before.end()) n = std::move(old->second);
        n.host = std::move(pair.host);
        n.dos = std::move(pair.dos);
        k.names.names.push_back(std::move(n));
    }
    std::sort(k.names.names.begin(), k.names.names.end(), [](auto& a, auto& b) { return a.dos < b.dos; });
    k.names.by_dos.reserve(k.names.names.size());
    for (std::size_t i = 0; i < k.names.names.size(); ++i) k.names.by_dos.emplace(k.names.names[i].dos, i);
    return k.names;
}

std::uint8_t folder_listings::bits_of(name& n, int dir_fd, const struct stat& st) {
    if (n.bits_settled && n.inode == st.st_ino && same_time(n.changed, st.st_ctim)) return n.bits;
    n.bits = read_dos_bits_at(dir_fd, n.host);
    n.inode = st.st_ino;
    n.changed = st.st_ctim;
    n.bits_settled = settled(st.st_ctim);
    return n.bits;
}

// Drops the folders used longest ago until one more folder and `names` more
// names fit; a folder larger than the limit alone is still kept.
void folder_listings::make_room(std::size_t names) {
    auto kept_names = [&] {
        std::size_t n = 0;
        for (auto& [key, k] : folders_) n += k.names.names.size();
        return n;
    };
    while (!folders_.empty() && (folders_.size() >= most_folders || kept_names() + names > most_names))
        folders_.erase(std::min_element(folders_.begin(), folders_.end(), [](auto& a, auto& b) {
            return a.second.last_use < b.second.last_use;
        }));
}

void folder_listings::forget(const struct stat& folder) { folders_.erase({folder.st_dev, folder.st_ino}); }

void folder_listings::forget(int dir_fd) {
    struct stat st{};
    if (::fstat(dir_fd, &st) == 0) forget(st);
}

dos_stamp folder_listings::stamp_of(name& n, std::time_t t) {
    if (!n.has_stamp || n.stamped != t) {
        n.stamp = stamp_of(t);
        n.stamped = t;
        n.has_stamp = true;
    }
    return n.stamp;
}

dos_stamp folder_listings::stamp_of(std::time_t t) {
    if (stamps_.size() > 65536) stamps_.clear();
    auto [it, added] = stamps_.try_emplace(t);
    if (added) it->second = dos_stamp_of(t);
    return it->second;
}

}  // namespace host

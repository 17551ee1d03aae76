#include "host/disk_system/folder_listings.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>

#include "host/disk_system/dos_names.h"
#include "host/disk_system/inotify_events.h"
#include "host/disk_system/listing_workers.h"

namespace host {

namespace {

// Reorders `items` in place so that item i is the one that stood at
// order[i] (a permutation).
template <typename Item>
void put_in_order(std::vector<Item>& items, const std::vector<std::uint32_t>& order) {
    bool same = true;
    for (std::size_t i = 0; i < order.size() && same; ++i) same = order[i] == i;
    if (same) return;
    std::vector<bool> done(items.size());
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (done[start]) continue;
        Item first = std::move(items[start]);
        std::size_t at = start;
        for (;;) {
            done[at] = true;
            std::size_t from = order[at];
            if (from == start) {
                items[at] = std::move(first);
                break;
            }
            items[at] = std::move(items[from]);
            at = from;
        }
    }
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether a change at `changed` lies far enough behind the clock that any
// later change gets another timestamp.
bool settled(const timespec& changed) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::int64_t age = (std::int64_t(now.tv_sec) - changed.tv_sec) * 1'000'000'000 + (now.tv_nsec - changed.tv_nsec);
    return age > folder_listings::settling_nanoseconds;
}

// Whether the bits kept in `n` still hold for the entry whose lstat is
// `st`: read settled, and the same inode with the same change time since.
bool bits_stand(const folder_listings::name& n, const struct stat& st) {
    return n.bits_settled && n.inode == st.st_ino && same_time(n.changed, st.st_ctim);
}

constexpr std::uint32_t watched_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY |
                                         IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose every change, whoever makes it, passes this kernel and
// so reaches a watch. Network and user-space file systems can change without
// it and are checked as unwatched folders are.
bool changes_pass_this_kernel(int dir_fd) {
    struct statfs fs {};
    if (::fstatfs(dir_fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case MSDOS_SUPER_MAGIC:
        case 0x2011BAB0:  // exfat
        case 0x7366746E:  // ntfs3
        case 0x3153464A:  // jfs
        case REISERFS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

}  // namespace

void folder_listings::look_at(name& n, int dir_fd, bool watched) {
    if (n.current) return;
    struct stat st {};
    if (::fstatat(dir_fd, n.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        n.look_error = errno;
        return;
    }
    n.look_error = 0;
    n.mode = st.st_mode;
    n.links = st.st_nlink;
    n.size = st.st_size;
    n.modified = st.st_mtime;
    if (S_ISLNK(st.st_mode)) return;  // the target's bits, read where the link is followed
    // In a watched folder a plain file's bits read now stand until an event
    // names it; elsewhere while its change time stands.
    bool keeps = watched && S_ISREG(st.st_mode) && st.st_nlink == 1;
    if (keeps || !bits_stand(n, st)) {
        n.bits = read_dos_bits_at(dir_fd, n.host);
        n.bits_settled = keeps || settled(st.st_ctim);
    }
    n.inode = st.st_ino;
    n.changed = st.st_ctim;
    n.current = keeps;
}

bool folder_listings::signature::operator==(const signature& o) const {
    return same_time(changed, o.changed) && same_time(modified, o.modified) && size == o.size && links == o.links;
}

folder_listings::name* folder_listings::listing::named(const std::string& dos) {
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), dos,
                               [](const name& n, const std::string& d) { return n.dos < d; });
    if (it != sorted_.end() && it->dos == dos) return &*it;
    auto added = added_.find(dos);
    return added != added_.end() ? &added->second : nullptr;
}

folder_listings::name* folder_listings::listing::of_host(const std::string& host) {
    if (!hosts_indexed_) {
        by_host_.clear();
        by_host_.reserve(sorted_.size());
        for (std::size_t i = 0; i < sorted_.size(); ++i) by_host_.emplace(sorted_[i].host, i);
        hosts_indexed_ = true;
    }
    if (auto i = by_host_.find(host); i != by_host_.end()) return &sorted_[i->second];
    if (added_.empty()) return nullptr;
    // An added name is its host name upper-cased.
    auto added = added_.find(dos_names::upper(host));
    return added != added_.end() && added->second.host == host ? &added->second : nullptr;
}

std::vector<folder_listings::name>& folder_listings::listing::in_order() {
    if (added_.empty()) return sorted_;
    std::vector<name> merged;
    merged.reserve(size());
    auto added = added_.begin();
    for (auto& n : sorted_) {
        for (; added != added_.end() && added->first < n.dos; ++added) merged.push_back(std::move(added->second));
        merged.push_back(std::move(n));
    }
    for (; added != added_.end(); ++added) merged.push_back(std::move(added->second));
    sorted_ = std::move(merged);
    added_.clear();
    hosts_indexed_ = false;
    return sorted_;
}

const std::string* folder_listings::listing::host_of(const std::string& dos) {
    name* n = named(dos);
    return n ? &n->host : nullptr;
}

folder_listings::folder_listings() = default;

folder_listings::~folder_listings() = default;  // closing the instance removes its watches

folder_listings::listing& folder_listings::of(int dir_fd, const struct stat& folder, folder_use use) {
    just_read_ = nullptr;
    take_events();
    signature sig{folder.st_ctim, folder.st_mtim, folder.st_size, folder.st_nlink};
    auto key = std::make_pair(folder.st_dev, folder.st_ino);
    auto it = folders_.find(key);
    const bool listing_use = use == folder_use::listing;
    bool read_now = false;  // every entry looked at by read_and_look
    std::vector<name> records;
    name_plan plan;  // with read_now, the mapping of the records' names
    if (it != folders_.end()) {
        kept& k = it->second;
        if (listing_use && k.watch < 0 && !k.unwatchable) {
            // Kept from lookups so far: watched from its first listing on,
            // and read afresh once the watch stands.
            k.watch = watch_folder(dir_fd);
            k.unwatchable = k.watch < 0;
            if (k.watch >= 0) {
                by_watch_[k.watch] = key;
                k.read_again = true;
            }
        }
        bool unchanged = k.watch >= 0 ? !k.read_again : k.settled && k.sig == sig;
        if (unchanged) {
            k.last_use = ++uses_;
            return k.names;
        }
        records = records_of(k, host_names_in(dir_fd));
        // Events were lost, or the folder was not watched: nothing read
        // before stands.
        if (k.read_again)
            for (auto& n : records) n.current = false;
    } else {
        // Watched before it is read, so that no change after the read is
        // missed. A lookup of one name needs the names alone.
        int watch = listing_use ? watch_folder(dir_fd) : -1;
        if (listing_use) {
            records = read_and_look(dir_fd, watch >= 0, plan);
            read_now = true;
        } else {
            std::vector<std::string> host_names = host_names_in(dir_fd);
            records.resize(host_names.size());
            for (std::size_t i = 0; i < host_names.size(); ++i) records[i].host = std::move(host_names[i]);
        }
        make_room(records.size());
        it = folders_.emplace(key, kept{}).first;
        it->second.watch = watch;
        it->second.unwatchable = listing_use && watch < 0;
        if (watch >= 0) by_watch_[watch] = key;
    }
    kept& k = it->second;
    k.read_again = false;
    k.sig = sig;
    k.settled = settled(folder.st_ctim) && settled(folder.st_mtim);
    k.last_use = ++uses_;
    k.names.watched = k.watch >= 0;
    if (read_now) {
        remap(k, std::move(records), std::move(plan));
        just_read_ = &k.names;
    } else {
        remap(k, std::move(records));
    }
    return k.names;
}

// How a folder's host names map to DOS names, worked out from the names
// alone, so that it can be done while the entries are still looked at.
folder_listings::name_plan folder_listings::plan_names(const std::vector<std::string>& hosts) {
    name_plan plan;
    // The mapping comes in byte order of the host names, less those
    // beginning with '.'; `by_host` gives the records in the same order.
    plan.by_host =
        dos_names::name_byte_order(hosts.size(), [&](std::size_t i) -> const std::string& { return hosts[i]; });
    std::vector<std::string> sorted;
    sorted.reserve(hosts.size());
    for (auto i : plan.by_host) sorted.push_back(hosts[i]);
    plan.mapped = dos_names::map_host_names(std::move(sorted));
    plan.by_dos = dos_names::name_byte_order(plan.mapped.size(),
                                             [&](std::size_t i) -> const std::string& { return plan.mapped[i].dos; });
    return plan;
}

void folder_listings::remap(kept& k, std::vector<name> records) {
    std::vector<std::string> hosts;
    hosts.reserve(records.size());
    for (auto& r : records) hosts.push_back(r.host);
    remap(k, std::move(records), plan_names(hosts));
}

// Puts `records` (whose host names `plan` was made of, in that order) in
// the order of their DOS names, moved in place: a large folder's records
// take megabytes.
void folder_listings::remap(kept& k, std::vector<name> records, name_plan plan) {
    const auto& mapped = plan.mapped;
    std::vector<std::uint32_t> record_of(mapped.size());
    std::size_t r = 0;
    for (std::size_t i = 0; i < mapped.size(); ++i, ++r) {
        while (records[plan.by_host[r]].host != mapped[i].host) ++r;
        record_of[i] = plan.by_host[r];
    }
    std::vector<std::uint32_t> order;
    order.reserve(records.size());
    std::vector<bool> placed(records.size());
    for (auto i : plan.by_dos) {
        order.push_back(record_of[i]);
        placed[record_of[i]] = true;
    }
    for (std::uint32_t i = 0; i < records.size(); ++i)
        if (!placed[i]) order.push_back(i);  // the names left out, dropped below
    for (std::size_t i = 0; i < mapped.size(); ++i) records[record_of[i]].dos = std::move(plan.mapped[i].dos);
    put_in_order(records, order);
    records.resize(mapped.size());
    k.names.sorted_ = std::move(records);
    k.names.added_.clear();
    k.names.by_host_.clear();
    k.names.hosts_indexed_ = false;
}

// Records for host names: what was read before of those the folder had.
std::vector<folder_listings::name> folder_listings::records_of(kept& k, std::vector<std::string> host_names) {
    std::vector<name>& kept_names = k.names.in_order();
    std::unordered_map<std::string_view, std::size_t> before;
    if (!kept_names.empty()) {
        before.reserve(kept_names.size());
        for (std::size_t i = 0; i < kept_names.size(); ++i) before.emplace(kept_names[i].host, i);
    }
    // Found first, moved after: the keys are views of the old records' names.
    constexpr std::size_t none = std::size_t(-1);
    std::vector<std::size_t> source(host_names.size(), none);
    for (std::size_t i = 0; i < host_names.size(); ++i)
        if (auto old = before.find(host_names[i]); old != before.end()) source[i] = old->second;
    std::vector<name> records(host_names.size());
    for (std::size_t i = 0; i < host_names.size(); ++i) {
        if (source[i] != none) records[i] = std::move(kept_names[source[i]]);
        records[i].host = std::move(host_names[i]);
    }
    return records;
}

int folder_listings::watch_folder(int dir_fd) {
    if (!watch_folders || !changes_pass_this_kernel(dir_fd)) return -1;
    // Made at the first watch: a process that never lists a folder never
    // waits for the kernel to take an instance's watches down at exit.
    if (!events_ && !no_events_) {
        events_ = unique_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        no_events_ = !events_;
    }
    if (!events_) return -1;
    // The watch limit reached, or a file system that refuses: checked as unwatched.
    return ::inotify_add_watch(events_.get(), path_of_fd(dir_fd).c_str(), watched_events);
}

// Reads every queued event and applies it to the folders kept.
void folder_listings::take_events() {
    if (!events_ || by_watch_.empty()) return;
    std::vector<folder_key> renamed;
    const auto read_all_again = [&] {
        for (auto& [key, k] : folders_) k.read_again = true;
    };
    read_inotify_events<64 * 1024>(
        events_.get(),
        [&](const inotify_event& e) {
            if (e.mask & IN_Q_OVERFLOW) return read_all_again();
            auto w = by_watch_.find(e.wd);
            if (w == by_watch_.end()) return;  // a watch removed before
            auto it = folders_.find(w->second);
            if (e.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                if (e.mask & IN_IGNORED) {  // the kernel took the watch down already
                    it->second.watch = -1;
                    by_watch_.erase(w);
                }
                return drop(it);
            }
            if (e.len == 0) return;  // the folder's own times: read at each listing
            kept& k = it->second;
            std::string host(e.name);
            if (e.mask & (IN_CREATE | IN_MOVED_TO))
                name_added(k, host);
            else if (e.mask & (IN_DELETE | IN_MOVED_FROM))
                name_removed(k, host);
            else
                name_changed(k, host);
            if (k.renaming && std::find(renamed.begin(), renamed.end(), it->first) == renamed.end())
                renamed.push_back(it->first);
        },
        // The events cannot be read: any folder may have changed.
        read_all_again);
    for (auto& key : renamed) {
        auto it = folders_.find(key);  // gone when a later event dropped it
        if (it == folders_.end() || !it->second.renaming) continue;
        kept& k = it->second;
        std::vector<std::string> hosts(k.renaming->begin(), k.renaming->end());
        k.renaming.reset();
        remap(k, records_of(k, std::move(hosts)));
    }
}

void folder_listings::name_changed(kept& k, const std::string& host) {
    if (name* n = k.names.of_host(host)) n->current = false;
}

void folder_listings::start_renaming(kept& k) {
    if (k.renaming) return;
    k.renaming.emplace();
    k.renaming->reserve(k.names.size() + 1);
    for (auto& n : k.names.in_order()) k.renaming->insert(n.host);
}

// A name new to the folder. A valid 8.3 name whose DOS form nothing has yet
// takes that form, and no alias changes: a fresh mapping gives every valid
// name its own form first, and no alias can have tried a form nobody holds
// without taking it. Anything else maps the folder's names afresh.
void folder_listings::name_added(kept& k, const std::string& host) {
    name_changed(k, host);
    if (host[0] == '.') return;  // never listed
    if (k.renaming) {
        k.renaming->insert(host);
        return;
    }
    if (k.names.of_host(host)) return;
    std::string dos = dos_names::upper(host);
    if (!dos_names::is_valid_83(host) || k.names.named(dos)) {
        start_renaming(k);
        k.renaming->insert(host);
        return;
    }
    name n;
    n.host = host;
    n.dos = dos;
    k.names.added_.emplace(std::move(dos), std::move(n));
}

// A name gone from the folder: the names after it may take other aliases.
void folder_listings::name_removed(kept& k, const std::string& host) {
    name_changed(k, host);
    if (!k.renaming && !k.names.of_host(host)) return;
    start_renaming(k);
    k.renaming->erase(host);
}

void folder_listings::look_at_entries(listing& l, int dir_fd) {
    // Every entry of a folder just read was looked at as it was read.
    if (&l == just_read_) {
        just_read_ = nullptr;
        return;
    }
    std::vector<name*> due;
    std::vector<name>& names = l.in_order();
    for (auto& n : names)
        if (!n.current) due.push_back(&n);
    const bool watched = l.watched;
    auto look = [&](std::size_t i) { look_at(*due[i], dir_fd, watched); };
    if (due.size() >= parallel_from)
        listing_workers::for_each(due.size(), look);
    else
        for (std::size_t i = 0; i < due.size(); ++i) look(i);
    if (!watched) return;
    // A file that has gained a link in this folder changes through either
    // name, and the events name only the one written: neither stands alone.
    std::unordered_set<ino_t> shared;
    for (name* n : due)
        if (!n->look_error && S_ISREG(n->mode) && n->links > 1) shared.insert(n->inode);
    if (shared.empty()) return;
    for (auto& n : names)
        if (n.current && shared.count(n.inode)) {
            n.current = false;
            look_at(n, dir_fd, watched);
        }
}

// A folder read for the first time: each piece of names that getdents64
// gives is looked at on the workers while the next piece is read.
std::vector<folder_listings::name> folder_listings::read_and_look(int dir_fd, bool watched, name_plan& plan) {
    constexpr std::size_t piece_size = 32;
    host_names_reader reader(dir_fd);
    std::vector<std::string> read, hosts;  // hosts: every name, in the order of the records
    std::deque<std::vector<name>> pieces;  // grows without moving what the workers hold
    auto cut = [&](auto&& each_piece) {
        for (std::size_t at = 0; at < read.size(); at += piece_size) {
            auto& piece = pieces.emplace_back(std::min(read.size(), at + piece_size) - at);
            for (std::size_t i = 0; i < piece.size(); ++i) {
                hosts.push_back(read[at + i]);
                piece[i].host = std::move(read[at + i]);
            }
            each_piece(piece);
        }
        read.clear();
    };
    auto look_at_piece = [&](std::vector<name>& piece) {
        for (auto& n : piece) look_at(n, dir_fd, watched);
    };
    // The workers start on the first piece the kernel gives, unless that
    // is the whole of a small folder.
    bool more = reader.read_more(read);
    if (more && read.size() < parallel_from) more = reader.read_more(read);
    if (!more && read.size() < parallel_from) {  // all of a small folder: no workers
        cut(look_at_piece);
        plan = plan_names(hosts);
    } else {
        listing_workers::stream(
            [&](const std::function<void(void*)>& give) {
                for (;;) {
                    cut([&](std::vector<name>& piece) { give(&piece); });
                    if (!more) break;
                    more = reader.read_more(read);
                }
                // While the workers look at the last pieces.
                plan = plan_names(hosts);
            },
            [&](void* piece) { look_at_piece(*static_cast<std::vector<name>*>(piece)); });
    }
    std::vector<name> names;
    std::size_t total = 0;
    for (auto& piece : pieces) total += piece.size();
    names.reserve(total);
    for (auto& piece : pieces)
        for (auto& n : piece) names.push_back(std::move(n));
    return names;
}

std::uint8_t folder_listings::bits_of(name& n, int dir_fd, const struct stat& st) {
    if (bits_stand(n, st)) return n.bits;
    n.bits = read_dos_bits_at(dir_fd, n.host);
    n.inode = st.st_ino;
    n.changed = st.st_ctim;
    n.bits_settled = settled(st.st_ctim);
    return n.bits;
}

void folder_listings::drop(std::map<folder_key, kept>::iterator it) {
    // Only a folder with a watch is in by_watch_.
    if (it->second.watch >= 0) {
        by_watch_.erase(it->second.watch);
        ::inotify_rm_watch(events_.get(), it->second.watch);
    }
    folders_.erase(it);
}

// Drops the folders used longest ago until one more folder and `names` more
// names fit; a folder larger than the limit alone is still kept.
void folder_listings::make_room(std::size_t names) {
    auto kept_names = [&] {
        std::size_t n = 0;
        for (auto& [key, k] : folders_) n += k.names.size();
        return n;
    };
    while (!folders_.empty() && (folders_.size() >= most_folders || kept_names() + names > most_names))
        drop(std::min_element(folders_.begin(), folders_.end(),
                              [](auto& a, auto& b) { return a.second.last_use < b.second.last_use; }));
}

void folder_listings::forget(const struct stat& folder) {
    auto it = folders_.find({folder.st_dev, folder.st_ino});
    if (it != folders_.end() && it->second.watch < 0) drop(it);
}

void folder_listings::forget(int dir_fd) {
    // Only an unwatched folder is dropped: with none kept, which folder this
    // is need not be asked.
    if (std::all_of(folders_.begin(), folders_.end(), [](const auto& f) { return f.second.watch >= 0; })) return;
    struct stat st {};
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

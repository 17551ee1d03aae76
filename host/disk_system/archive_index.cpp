/*
 * Builds the tree of an archive in one forward pass and finds DOS paths in it.
 * `read_archive_index` hands each header to `index_builder`, which places files and folders by
 * their stored names and sets links aside. Links are resolved once the entries are read, kept
 * files are laid over the result, and DOS names are made last, since they depend on all the names
 * in a folder. `child` and `find` therefore work only on a finished index. Nodes refer to each
 * other by number, and node 0 is the root.
 */
#include "host/disk_system/archive_index.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "host/disk_system/dos_names.h"

namespace host {

namespace {

// The largest size function 42h and the find area can give a file.
constexpr std::uint64_t largest_dos_file = 0xFFFFFFFFull;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The parts of a stored path: '/' and '\' separate them, empty parts and
// "." are dropped, ".." stays for the caller to judge.
std::vector<std::string> path_parts(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::vector<std::string> parts;
    // "A//B\.\C" gives A, B and C. `<=` lets the loop run once more on the empty rest after a
    // final separator, and that part is dropped.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string p = path.substr(start, end - start);
        start = end + 1;
        if (!p.empty() && p != ".") parts.push_back(std::move(p));
    }
    return parts;
}

// Places entries by stored name while the index grows. `names_[n]` belongs to `nodes[n]`, so both
// vectors must grow together. The index and the limits are held by reference and must outlive the
// builder.
class index_builder {
public:
    index_builder(archive_index& index, const archive_limits& limits, std::time_t undated)
        : index_(index), limits_(limits), undated_(undated) {
        archive_node root;
        root.folder = true;
        root.modified = undated;
        index_.nodes.push_back(root);
        names_.emplace_back();
    }

    // Must be called while the reader stands on the entry of `h`: `add_file` takes the entry's
    // number from the reader and may read its data.
    void take(archive_reader& reader, const archive_header& h) {
        std::string why;
        auto parts = archive_path_parts(h.path, why);
        if (!parts) return leave_out(h.path, why);
        if (h.encrypted) return leave_out(h.path, "it is encrypted");
        switch (h.type) {
            case archive_header::kind::folder:
                // An entry such as "./" names the root itself, which exists already; only its time
                // is of use.
                if (parts->empty()) {
                    if (h.modified) index_.nodes[0].modified = h.modified;
                    return;
                }
                return add(h.path, *parts, true, 0, std::nullopt, h.modified);
            case archive_header::kind::file:
                return add_file(reader, h, *parts);
            case archive_header::kind::hard_link:
                // A hard link that carries bytes of its own is a file.
                if (h.size.value_or(0) > 0) return add_file(reader, h, *parts);
                [[fallthrough]];
            case archive_header::kind::symbolic_link:
                // A link may be stored before its target, so it waits for `resolve_links`.
                links_.push_back({h.path, *parts, h.link, h.type == archive_header::kind::hard_link, h.modified});
                return;
            case archive_header::kind::other:
                return leave_out(h.path, "it is neither a file nor a folder");
        }
    }

    void leave_out(const std::string& path, const std::string& why) {
        index_.left_out.push_back(quoted(path) + " is left out: " + why);
    }

    // Links point at files by their stored paths; a link to a link is
    // followed once that one is in place, so passes go on while any is.
    void resolve_links() {
        // Say C links to B, B to the file A, and they are stored in the order C, B. The first pass
        // leaves C waiting and copies A to B; the second finds B and makes C. A ring of links
        // makes no progress, so the loop ends.
        for (bool progress = true; progress && !links_.empty();) {
            progress = false;
            for (auto it = links_.begin(); it != links_.end();) {
                auto target = link_target(*it);
                if (target == waiting) {
                    ++it;
                    continue;
                }
                // For a refused link, `link_target` has already recorded the reason.
                if (target != refused) {
                    // A link is a copy of its target's bytes and counts
                    // towards the limit as one.
                    const archive_node n = index_.nodes[target];
                    // `n` is a copy, not a reference, because `add` can grow `nodes` and move its
                    // elements.
                    if (n.size > room())
                        leave_out(it->path, limit_reached());
                    else
                        add(it->path, it->parts, false, n.size, n.data, it->modified ? it->modified : n.modified);
                }
                it = links_.erase(it);
                progress = true;
            }
        }
        // What still waits here points at a missing entry or is part of a ring.
        for (const auto& l : links_) leave_out(l.path, "it links to an entry the archive does not hold as a file");
        links_.clear();
    }

    // A kept file takes the place of the archive's file of that path, or is
    // added; a folder of that path keeps it out.
    void keep(const kept_file& k) {
        // Such a kept file is passed over without an entry in `left_out`.
        if (k.parts.empty() || k.size > largest_dos_file) return;
        const std::uint32_t at = lookup(k.parts);
        if (at != waiting && index_.nodes[at].folder) return leave_out(k.path, "the archive holds it as a folder");
        // `set_file` adds the new size in full, so the old one goes first: 10 bytes replaced by 25
        // raise the total by 15.
        if (at != waiting) index_.file_bytes -= index_.nodes[at].size;
        if (at == waiting)
            add(k.path, k.parts, false, k.size, std::nullopt, k.modified);
        else
            set_file(at, k.size, std::nullopt), index_.nodes[at].modified = k.modified;
        // Looked up again because `add` may have made a new node, or refused the file when a part
        // of its path is a file in the archive.
        const std::uint32_t n = lookup(k.parts);
        if (n != waiting) index_.nodes[n].kept = k.path;
    }

    // Runs after the last `add` or `keep`: a node added later would have no DOS name and could not
    // be found.
    void finish() {
        for (std::uint32_t n = 0; n < index_.nodes.size(); ++n)
            if (index_.nodes[n].folder) name_children(n);
    }

private:
    struct link {
        std::string path;
        std::vector<std::string> parts;
        std::string target;
        bool hard;
        std::time_t modified;
    };
    // Two marks from the top of the number range, not nodes. `waiting` means nothing has that path
    // yet; `refused` means the link is settled and reported.
    static constexpr std::uint32_t waiting = 0xFFFFFFFF, refused = 0xFFFFFFFE;

    void add_file(archive_reader& reader, const archive_header& h, const std::vector<std::string>& parts) {
        if (parts.empty()) return leave_out(h.path, "it has no name");
        const std::uint64_t room = this->room();
        std::uint64_t size;
        if (h.size) {
            size = *h.size;
        } else {
            // The header does not say: the data is counted, no further than
            // what could be taken.
            auto counted = count_data(reader, std::min(room, largest_dos_file) + 1);
            if (!counted) return leave_out(h.path, "its data is damaged");
            size = *counted;
        }
        // A counted size above `room` may be incomplete, but it is only compared here and then
        // discarded.
        if (size > largest_dos_file) return leave_out(h.path, "it is larger than DOS can address (4 GiB)");
        if (size > room) return leave_out(h.path, limit_reached());
        std::optional<std::uint32_t> data;
        // The entry's number in the archive, by which its bytes are found again later. An empty
        // file gets none.
        if (size) data = std::uint32_t(reader.current());
        add(h.path, parts, false, size, data, h.modified);
    }

    // The inner `min` gives 0 rather than a wrapped value when the files already exceed the limit.
    std::uint64_t room() const { return limits_.total_bytes - std::min(limits_.total_bytes, index_.file_bytes); }
    std::string limit_reached() const {
        return "with the files before it, it passes the limit of " + std::to_string(limits_.total_bytes) + " bytes";
    }

    static std::optional<std::uint64_t> count_data(archive_reader& reader, std::uint64_t at_most) {
        static char buffer[64 * 1024];
        std::uint64_t total = 0;
        // Stops after the block that reaches `at_most`. With 100 bytes of room the caller passes
        // 101, so any total from 101 up shows that the file does not fit, without reading the
        // rest.
        while (total < at_most) {
            const std::int64_t n = reader.read(buffer, sizeof buffer);
            if (n < 0) return std::nullopt;
            if (n == 0) break;
            total += std::uint64_t(n);
        }
        return total;
    }

    // The node a path of stored names leads to; `waiting` when nothing is
    // there yet.
    std::uint32_t lookup(const std::vector<std::string>& parts) const {
        // No parts lead to the root. A file's name map stays empty, so a path that runs through a
        // file ends as `waiting`.
        std::uint32_t at = 0;
        for (const auto& p : parts) {
            auto it = names_[at].find(p);
            if (it == names_[at].end()) return waiting;
            at = it->second;
        }
        return at;
    }

    // Returns the target's node, `waiting` to try again in a later pass, or `refused` after
    // recording why.
    std::uint32_t link_target(const link& l) {
        std::vector<std::string> parts;
        if (!l.hard) {
            // A symbolic link's target is taken from its own folder.
            if (!l.target.empty() && l.target[0] == '/') {
                leave_out(l.path, "it links to " + quoted(l.target) + ", outside the archive");
                return refused;
            }
            // A link A/B/L to "../C" starts from A/B; ".." drops B, and the target is A/C.
            parts.assign(l.parts.begin(), l.parts.end() - (l.parts.empty() ? 0 : 1));
            for (const std::string& p : path_parts(l.target)) {
                if (p != "..") {
                    parts.push_back(p);
                } else if (parts.empty()) {
                    // A ".." with nothing left to drop would climb above the archive's root.
                    leave_out(l.path, "it links to " + quoted(l.target) + ", outside the archive");
                    return refused;
                } else {
                    parts.pop_back();
                }
            }
        } else {
            std::string why;
            // A hard link names its target from the archive's root, by the same path rules as an
            // entry.
            auto p = archive_path_parts(l.target, why);
            if (!p) {
                leave_out(l.path, "it links to " + quoted(l.target) + ", outside the archive");
                return refused;
            }
            parts = *p;
        }
        const std::uint32_t target = lookup(parts);
        // This also catches a link to the root, whose empty path leads to node 0.
        if (target != waiting && index_.nodes[target].folder) {
            leave_out(l.path, "it links to a folder");
            return refused;
        }
        return target;
    }

    // Puts an entry in place, making the folders on its way. A second entry
    // of a name: folders merge, a later file takes an earlier file's place
    // (as extracting the archive would leave it), a file and a folder of one
    // name keep the first.
    void add(const std::string& path, const std::vector<std::string>& parts, bool folder, std::uint64_t size,
             std::optional<std::uint32_t> data, std::time_t modified) {
        // `parts` must not be empty: the last one is the entry's own name, those before it are
        // folders.
        std::uint32_t at = 0;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            auto it = names_[at].find(parts[i]);
            if (it == names_[at].end()) {
                // A folder known only from the paths of its contents gets the default time; an
                // entry of its own that comes later replaces it.
                at = new_node(at, parts[i], true, undated_);
            } else if (!index_.nodes[it->second].folder) {
                return leave_out(path, "the archive holds " + quoted(parts[i]) + " as a file");
            } else {
                at = it->second;
            }
        }
        auto it = names_[at].find(parts.back());
        if (it == names_[at].end()) {
            const std::uint32_t n = new_node(at, parts.back(), folder, modified ? modified : undated_);
            set_file(n, size, data);
            return;
        }
        // The reference stays valid because no node is added from here on.
        archive_node& old = index_.nodes[it->second];
        if (old.folder != folder)
            return leave_out(path,
                             std::string("the archive holds it as a ") + (old.folder ? "folder" : "file") + " already");
        if (modified) old.modified = modified;
        if (folder) return;
        index_.left_out.push_back(quoted(path) + " is stored twice: the later one is shown");
        // Must precede `set_file`, which overwrites the old size and adds the new one to the
        // total.
        index_.file_bytes -= old.size;
        set_file(it->second, size, data);
    }

    void set_file(std::uint32_t n, std::uint64_t size, std::optional<std::uint32_t> data) {
        // Adds the full size to `file_bytes`, so a caller that replaces a file subtracts the old
        // size first. A folder is left as it is, with no size or data.
        archive_node& node = index_.nodes[n];
        if (node.folder) return;
        node.size = size;
        node.data = data;
        index_.file_bytes += size;
    }

    // The one place, apart from the constructor, where nodes are made. It extends `nodes` and
    // `names_` together and may move the nodes, so references to them do not survive a call.
    std::uint32_t new_node(std::uint32_t parent, const std::string& name, bool folder, std::time_t modified) {
        archive_node n;
        n.host_name = name;
        n.parent = parent;
        n.folder = folder;
        n.modified = modified;
        const auto number = std::uint32_t(index_.nodes.size());
        index_.nodes.push_back(std::move(n));
        names_.emplace_back();
        names_[parent].emplace(name, number);
        index_.nodes[parent].children.push_back(number);
        return number;
    }

    // DOS names as a host folder of the same names would give them; names
    // beginning with '.' are not shown, as on host folders.
    void name_children(std::uint32_t folder) {
        // Names that `map_host_names` does not return drop out of `children`. Their nodes remain
        // and count in `file_bytes`, but no path leads to them.
        std::vector<std::string> host_names;
        for (auto c : index_.nodes[folder].children) host_names.push_back(index_.nodes[c].host_name);
        std::vector<std::uint32_t> ordered;
        for (const auto& pair : dos_names::map_host_names(host_names)) {
            const std::uint32_t c = names_[folder].at(pair.host);
            index_.nodes[c].dos_name = pair.dos;
            ordered.push_back(c);
        }
        archive_node& f = index_.nodes[folder];
        f.children = ordered;
        // `children` keeps the order of `map_host_names` for listings; this second list is sorted
        // because `child` searches it by halves.
        f.by_dos_name = ordered;
        std::sort(f.by_dos_name.begin(), f.by_dos_name.end(), [&](std::uint32_t a, std::uint32_t b) {
            return index_.nodes[a].dos_name < index_.nodes[b].dos_name;
        });
    }

    archive_index& index_;
    const archive_limits& limits_;
    std::time_t undated_;
    // Keyed by the exact stored name, so names that differ only in case are separate entries here.
    std::vector<std::unordered_map<std::string, std::uint32_t>> names_;  // by node: its entries by host name
    std::vector<link> links_;
};

}  // namespace

std::optional<std::vector<std::string>> archive_path_parts(const std::string& stored, std::string& why) {
    std::string path = stored;
    // Backslashes are turned first, so a path beginning with "\" is recognised as absolute as
    // well.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path[0] == '/') {
        why = "its path is absolute";
        return std::nullopt;
    }
    std::vector<std::string> parts;
    for (std::string& p : path_parts(path)) {
        // Any ".." is refused, even one that would stay inside: "A/../B" is left out, not read as
        // B.
        if (p == "..") {
            why = "its path climbs out of the archive";
            return std::nullopt;
        }
        // "C:" first: a path from the root of a DOS drive.
        if (parts.empty() && p.size() == 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
            why = "its path is absolute";
            return std::nullopt;
        }
        parts.push_back(std::move(p));
    }
    return parts;
}

archive_index read_archive_index(archive_reader& reader, const archive_limits& limits, std::time_t undated,
                                 const std::vector<kept_file>& kept) {
    archive_index index;
    index_builder builder(index, limits, undated);
    archive_header h;
    // Damage or too many entries end only the reading. What was taken before still gets its links,
    // kept files and DOS names, so a partly readable archive shows what it has.
    for (std::uint32_t read = 0;; ++read) {
        const auto step = reader.next(h);
        if (step == archive_reader::step::end) break;
        if (step == archive_reader::step::damaged) {
            index.damage = reader.error();
            break;
        }
        // Asked once, after the first header has been read; an archive without entries leaves the
        // index's own default.
        if (read == 0) index.disc_image = reader.disc_image();
        // `read` counts from 0: with a limit of 2, entries 0 and 1 are taken and the third is the
        // one named in the message.
        if (read >= limits.entry_count) {
            builder.leave_out(h.path, "the archive holds more than " + std::to_string(limits.entry_count) +
                                          " entries; this one and the rest are left out");
            break;
        }
        builder.take(reader, h);
    }
    builder.resolve_links();
    // After the links, so a link shows the archive's own bytes even when its target has a kept
    // copy.
    for (const kept_file& k : kept) builder.keep(k);
    builder.finish();
    return index;
}

// A binary search that compares exact bytes, so `name` must be spelled as the stored DOS name is,
// case included. A file has an empty list and thus no children.
std::optional<std::uint32_t> archive_index::child(std::uint32_t folder, const std::string& name) const {
    const auto& order = nodes[folder].by_dos_name;
    auto it = std::lower_bound(order.begin(), order.end(), name,
                               [&](std::uint32_t n, const std::string& v) { return nodes[n].dos_name < v; });
    if (it == order.end() || nodes[*it].dos_name != name) return std::nullopt;
    return *it;
}

std::optional<std::uint32_t> archive_index::find(const std::vector<std::string>& path) const {
    // An empty path gives node 0, the root. Callers must test the optional itself, since 0 is a
    // valid answer.
    std::uint32_t at = 0;
    for (const auto& name : path) {
        if (!nodes[at].folder) return std::nullopt;
        auto c = child(at, name);
        if (!c) return std::nullopt;
        at = *c;
    }
    return at;
}

}  // namespace host

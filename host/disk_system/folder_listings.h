#pragma once
// What a drive keeps of its host folders between calls: each folder's DOS
// names (dos_names::map_host_names) and what was last read of its entries.
//
// A folder is watched with inotify where the host allows it (a local file
// system, a free watch): the watch is added before the folder is read, so
// every later change made on the host, through the drive or behind its back,
// queues an event, and the events are read at the start of every lookup. A
// watched folder's names, and each of its plain files' lstat and stored bits,
// then stay as read until an event names them; names created, deleted or
// moved are applied to the kept names in place, and aliases come out as a
// fresh mapping of the folder gives them. An overflowed event queue has the
// folders read again whole.
//
// A folder that cannot be watched is kept while it is unchanged on the host:
// the same inode and the same change and modification times, size and link
// count. A file system's timestamps move in ticks, so two changes within one
// tick can leave a folder's times as they were; such a folder (or an entry's
// bits) read less than `settling_time` after its last change is therefore
// read again next time, and each of its entries is looked at at every
// listing. Changes made through the drive drop such a folder at once.
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/disk_system/dos_names.h"
#include "host/disk_system/dos_time.h"
#include "host/disk_system/host_access.h"

namespace host {

class folder_listings {
public:
    // Longer than the coarsest timestamp tick of the file systems a drive may
    // sit on (FAT keeps two seconds).
    static constexpr std::int64_t settling_nanoseconds = 2'000'000'000;
    // Folders kept, and names in them all; the folder used longest ago goes
    // first.
    static constexpr std::size_t most_folders = 32;
    static constexpr std::size_t most_names = 200'000;
    // Entries from which a listing spreads its host calls over the worker
    // threads (listing_workers); tests set it to compare both ways.
    static inline std::size_t parallel_from = 48;
    // Whether folders are watched where the host allows it; tests turn it
    // off to check unwatched folders on any file system.
    static inline bool watch_folders = true;

    // One host entry of a folder, with what was last read of it.
    struct name {
        std::string host, dos;
        // The entry's lstat, as far as a listing uses it, when `looked` (else
        // the errno of the failed look).
        int look_error = 0;
        mode_t mode = 0;
        nlink_t links = 0;
        off_t size = 0;
        std::time_t modified = 0;
        ino_t inode = 0;
        timespec changed{};
        std::uint8_t bits = 0;
        bool bits_settled = false;  // read more than settling_time after `changed`
        // In a watched folder: the lstat and bits above are the host's until
        // an event names the entry (plain files with one link only: a
        // folder's times move with its contents, a file of several links can
        // change through another folder, a link's target anywhere).
        bool current = false;
        std::time_t stamped = 0;  // the host time `stamp` was made of
        dos_stamp stamp;
        bool has_stamp = false;
    };
    // A folder's names in the order of their DOS names. A name added to a
    // kept listing waits in a tree of its own until the whole order is next
    // wanted, so that adding one costs a look-up, not a move of every name
    // after it.
    class listing {
    public:
        bool watched = false;
        // The entry or host name behind a DOS name, or nullptr.
        name* named(const std::string& dos);
        const std::string* host_of(const std::string& dos);
        // Every name, in DOS order; valid until the listing next changes.
        std::vector<name>& in_order();
        std::size_t size() const { return sorted_.size() + added_.size(); }

    private:
        friend class folder_listings;
        // The entry of a host name, or nullptr.
        name* of_host(const std::string& host);
        std::vector<name> sorted_;           // by DOS name
        std::map<std::string, name> added_;  // since, by DOS name: valid 8.3 names, upper-cased
        // Host name -> index in sorted_, made when the first event needs it.
        std::unordered_map<std::string, std::size_t> by_host_;
        bool hosts_indexed_ = false;
    };

    folder_listings();
    ~folder_listings();
    folder_listings(const folder_listings&) = delete;
    folder_listings& operator=(const folder_listings&) = delete;

    // What a folder's names are wanted for: a listing watches the folder,
    // the lookup of one name does not (a folder only looked in, as at
    // start-up, is kept by the checks of unwatched folders).
    enum class folder_use { lookup, listing };
    // The names of open folder `dir_fd`, whose fstat is `folder`, read from
    // the host unless kept and unchanged. Valid until the next call.
    listing& of(int dir_fd, const struct stat& folder, folder_use use);
    // Looks at every entry of `l` (a listing of open folder `dir_fd`) that is
    // not current: its lstat, and its stored bits unless a link or kept in it
    // while its change time stands. Spread over worker threads for many.
    // Nothing when `of` has just read the folder, looking at each entry.
    void look_at_entries(listing& l, int dir_fd);
    // The stored bits of an entry of open folder `dir_fd`, not a link, whose
    // lstat is `st`: those kept in `n` while its change time stands.
    std::uint8_t bits_of(name& n, int dir_fd, const struct stat& st);
    // Drops what is kept of an unwatched folder (after a change through the
    // drive); a watched one learns of the change from its events.
    void forget(const struct stat& folder);
    void forget(int dir_fd);

    // Local DOS date and time of a host time, converted once per time; with
    // `n`, kept there for the next listing.
    dos_stamp stamp_of(std::time_t t);
    dos_stamp stamp_of(name& n, std::time_t t);

private:
    using folder_key = std::pair<dev_t, ino_t>;
    struct signature {
        timespec changed{}, modified{};
        off_t size = 0;
        nlink_t links = 0;
        bool operator==(const signature&) const;
    };
    struct kept {
        signature sig;
        bool settled = false;
        std::uint64_t last_use = 0;
        listing names;
        int watch = -1;            // the inotify watch, -1 none
        bool unwatchable = false;  // a watch was refused: checked as unwatched
        bool read_again = false;   // events were lost: read the folder and its entries afresh
        // While events change the folder's names in ways that change aliases:
        // the host names as they now are, mapped afresh once the events are read.
        std::optional<std::unordered_set<std::string>> renaming;
    };
    void take_events();
    static void look_at(name& n, int dir_fd, bool watched);
    struct name_plan {
        std::vector<std::uint32_t> by_host;        // the names' indices in byte order
        std::vector<dos_names::name_pair> mapped;  // map_host_names of them, in that order
        std::vector<std::uint32_t> by_dos;         // indices into `mapped` in DOS order
    };
    static name_plan plan_names(const std::vector<std::string>& hosts);
    // A first read: the records of the folder's names, each looked at, and
    // in `plan` the mapping of their names.
    std::vector<name> read_and_look(int dir_fd, bool watched, name_plan& plan);
    void name_added(kept& k, const std::string& host);
    void name_removed(kept& k, const std::string& host);
    void name_changed(kept& k, const std::string& host);
    void start_renaming(kept& k);
    // Maps the names of `records`, the folder's entries, into k's listing.
    void remap(kept& k, std::vector<name> records);
    void remap(kept& k, std::vector<name> records, name_plan plan);
    // Records for the folder's host names as they now are, with what was
    // read before of those k had.
    std::vector<name> records_of(kept& k, std::vector<std::string> host_names);
    int watch_folder(int dir_fd);
    void drop(std::map<folder_key, kept>::iterator it);
    void make_room(std::size_t names);

    std::map<folder_key, kept> folders_;
    std::unordered_map<int, folder_key> by_watch_;
    // The listing the last `of` read afresh, every entry looked at; only
    // ever compared, never followed.
    const listing* just_read_ = nullptr;
    unique_fd events_;        // the inotify instance, made at the first watch
    bool no_events_ = false;  // the host gave none
    std::uint64_t uses_ = 0;
    std::unordered_map<std::time_t, dos_stamp> stamps_;
};

}  // namespace host

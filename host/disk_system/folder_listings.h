#pragma once
// What a drive keeps of its host folders between calls: each folder's DOS
// names (dos_names::map_host_names) and the attribute bits stored on its
// entries. A folder's names are kept while the folder is unchanged on the
// host: the same inode and the same change and modification times, size and
// link count. A file system's timestamps move in ticks, so two changes
// within one tick can leave a folder's times as they were; a folder (or an
// entry's bits) read less than `settling_time` after its last change is
// therefore read again next time. Changes made through the drive itself drop
// the folders they touch at once.
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/disk_system/dos_time.h"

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

    // One host entry of a folder, with the bits last read from it.
    struct name {
        std::string host, dos;
        ino_t inode = 0;
        timespec changed{};
        std::uint8_t bits = 0;
        bool bits_settled = false;   // read more than settling_time after `changed`
        std::time_t stamped = 0;     // the host time `stamp` was made of
        dos_stamp stamp;
        bool has_stamp = false;
    };
    struct listing {
        std::vector<name> names;   // by DOS name
        std::unordered_map<std::string, std::size_t> by_dos;
        // The host name behind a DOS name, or nullptr.
        const std::string* host_of(const std::string& dos) const;
    };

    // The names of open folder `dir_fd`, whose fstat is `folder`, read from
    // the host unless kept and unchanged. Valid until the next call.
    listing& of(int dir_fd, const struct stat& folder);
    // The stored bits of an entry of open folder `dir_fd`, not a link, whose
    // lstat is `st`: those kept in `n` while its change time stands.
    std::uint8_t bits_of(name& n, int dir_fd, const struct stat& st);
    // Drops what is kept of the folder (after a change through the drive).
    void forget(const struct stat& folder);
    void forget(int dir_fd);

    // Local DOS date and time of a host time, converted once per time; with
    // `n`, kept there for the next listing.
    dos_stamp stamp_of(std::time_t t);
    dos_stamp stamp_of(name& n, std::time_t t);

private:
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
    };
    void make_room(std::size_t names);

    std::map<std::pair<dev_t, ino_t>, kept> folders_;
    std::uint64_t uses_ = 0;
    std::unordered_map<std::time_t, dos_stamp> stamps_;
};

}  // namespace host

#pragma once
// Folders a program asked to follow (EAh), each under a number of its own,
// and which of them have changed on the host since they were taken.
//
// One inotify instance of its own: the kept listings' watches come and go
// with their cache, while a followed folder stays watched until its number
// is given back. The kernel gives one watch a folder, so several numbers of
// the same folder share it; an event marks every number on it. A folder
// deleted or moved away, and a queue that overflowed, mark their numbers
// changed too: whoever follows them reads them again and finds out.
//
// Taking a kernel watch down waits for the kernel's grace period (most of
// a millisecond), and a window gives its number back and takes a new one
// at every read of its folder. So a watch no number holds stays, idle, for
// the next number of that folder; only the `idle_kept` used longest ago
// stay, and the others are taken down.
#include <cstdint>
#include <deque>
#include <map>
#include <set>

#include "host/disk_system/host_access.h"

namespace host {

class folder_watches {
public:
    // Starts following the open folder; its number (1 on), or 0 when the
    // host gives no watch (no inotify, the limit reached). Events queued
    // before are read first, so nothing done before counts as a change.
    std::uint16_t add(int dir_fd);
    // Stops following a number; an unknown one is ignored.
    void remove(std::uint16_t number);
    // A number whose folder changed since it was added or last given here,
    // marked unchanged again; 0 when none has.
    std::uint16_t next_changed();

private:
    void take_events();

    static constexpr std::size_t idle_kept = 8;

    unique_fd events_;
    bool no_events_ = false;
    std::deque<int> idle_;  // watches no number holds, the oldest first
    std::uint16_t last_number_ = 0;
    std::map<std::uint16_t, int> watch_of_;  // number -> inotify watch, -1 gone
    std::set<std::uint16_t> changed_;
};

}  // namespace host

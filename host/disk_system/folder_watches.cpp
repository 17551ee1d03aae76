#include "host/disk_system/folder_watches.h"

#include <sys/inotify.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>

#include "host/disk_system/inotify_events.h"

namespace host {

namespace {
// What changes a folder's listing as a window shows it: names made, gone or
// moved, and an entry's size, times or attributes.
constexpr std::uint32_t followed_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY |
                                          IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
}  // namespace

std::uint16_t folder_watches::add(int dir_fd) {
    if (!events_ && !no_events_) {
        events_ = unique_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        no_events_ = !events_;
    }
    if (!events_) return 0;
    take_events();
    // A folder watched already (idle, or by another number) gets the same watch.
    int watch = ::inotify_add_watch(events_.get(), path_of_fd(dir_fd).c_str(), followed_events);
    if (watch < 0) return 0;
    std::erase(idle_, watch);
    // Numbers wrap past 65535, skipping 0 and those still in use.
    do ++last_number_;
    while (last_number_ == 0 || watch_of_.count(last_number_));
    watch_of_[last_number_] = watch;
    return last_number_;
}

void folder_watches::remove(std::uint16_t number) {
    auto it = watch_of_.find(number);
    if (it == watch_of_.end()) return;
    int watch = it->second;
    watch_of_.erase(it);
    changed_.erase(number);
    if (watch < 0) return;
    bool shared = std::any_of(watch_of_.begin(), watch_of_.end(), [&](auto& n) { return n.second == watch; });
    if (shared) return;
    idle_.push_back(watch);
    if (idle_.size() <= idle_kept) return;
    ::inotify_rm_watch(events_.get(), idle_.front());
    idle_.pop_front();
}

std::uint16_t folder_watches::next_changed() {
    take_events();
    if (changed_.empty()) return 0;
    std::uint16_t number = *changed_.begin();
    changed_.erase(changed_.begin());
    return number;
}

void folder_watches::take_events() {
    // Idle watches queue events too: read, they are nobody's change.
    if (!events_ || (watch_of_.empty() && idle_.empty())) return;
    read_inotify_events<16 * 1024>(
        events_.get(),
        [&](const inotify_event& e) {
            // The kernel took the watch down (the folder is gone, or an idle
            // watch was taken down here).
            if (e.mask & IN_IGNORED) std::erase(idle_, e.wd);
            for (auto& [number, watch] : watch_of_) {
                if (!(e.mask & IN_Q_OVERFLOW) && watch != e.wd) continue;
                changed_.insert(number);
                if (e.mask & IN_IGNORED) watch = -1;
            }
        },
        [&] {
            // The events cannot be read: every folder followed may have changed.
            for (auto& [number, watch] : watch_of_) changed_.insert(number);
        });
}

}  // namespace host

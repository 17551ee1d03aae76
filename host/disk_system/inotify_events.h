#pragma once
// Reading an inotify descriptor to the end of its queue, for the kept
// listings and the folders followed for windows, which watch apart.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>

namespace host {

// Hands every event queued on the non-blocking inotify descriptor `fd` to
// `event` (one `const inotify_event&` at a time), reading `buffer_bytes` at
// a time; calls `lost` when the events cannot be read, for then any folder
// watched may have changed.
template <std::size_t buffer_bytes, class on_event, class on_lost>
void read_inotify_events(int fd, on_event&& event, on_lost&& lost) {
    alignas(inotify_event) char buffer[buffer_bytes];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno != EAGAIN) return lost();
        if (got <= 0) return;  // EAGAIN: nothing more queued
        for (char* at = buffer; at < buffer + got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + e->len;
            event(*e);
        }
        // Room for one more event was left: the queue was empty then.
        if (std::size_t(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer) return;
    }
}

}  // namespace host

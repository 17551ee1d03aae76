/*
 * Keeps one entry per window handle and ties it to a watch that the disk system holds under a
 * number. `follow` replaces the watch each time the program reads its folder, `look` collects
 * changed numbers and sends a message once a burst has settled, and `stop` ends the watch and
 * forgets the entry. Requests to the disk system go through interrupt 21h, with the path passed in
 * the scratch memory.
 */
#include "host/window_services/folder_follow.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "host/machine/machine.h"
#include "host/machine/registers.h"
#include "host/window_services/window_manager.h"

namespace host {

namespace {
constexpr std::uint8_t follow_call = 0xEA;
constexpr std::uint8_t start_following = 0, stop_following = 1, next_changed = 2;

registers follow_registers(std::uint8_t subfunction) {
    registers r;
    r.ax = std::uint16_t(follow_call << 8 | subfunction);
    return r;
}
}  // namespace

folder_follow::folder_follow(real_memory& memory, far_address scratch, windows::window_manager& windows)
    : memory_(memory), scratch_(scratch), windows_(windows) {}

// The pointer goes into a vector, so it holds only until an entry is added or erased.
folder_follow::followed* folder_follow::find(int handle) {
    auto it = std::find_if(followed_.begin(), followed_.end(), [&](const followed& f) { return f.handle == handle; });
    return it == followed_.end() ? nullptr : &*it;
}

void folder_follow::end_watch(followed& f) {
    // Number 0 means there is no watch, so ending one twice does nothing the second time.
    if (!f.number) return;
    registers r = follow_registers(stop_following);
    r.bx = f.number;
    int86(0x21, r);
    f.number = 0;
}

void folder_follow::follow(int handle, const std::string& search_path) {
    followed* f = find(handle);
    if (!f) {
        f = &followed_.emplace_back();
        f->handle = handle;
    }
    // The old watch must end before its number is overwritten below, or it could no longer be
    // stopped.
    end_watch(*f);
    // A message about what was read now would only read it once more.
    drop_message_of(handle);
    f->path = search_path;
    f->changed = false;
    ++f->reads;
    // The longest path passed on has 127 characters. Leaving here keeps the entry with number 0:
    // it is dumped and its reads are counted, but it is not followed.
    if (search_path.empty() || search_path.size() >= scratch_needed) return;
    if (!memory_.write_string(scratch_, search_path)) return;
    registers r = follow_registers(start_following);
    r.ds = far_segment(scratch_);
    r.dx = far_offset(scratch_);
    if (int86(0x21, r) && !r.carry()) f->number = r.ax;
}

void folder_follow::drop_message_of(int handle) {
    windows_.events().drop_messages_if([&](const ws_message& m) {
        return m[0] == windows::message_code::folder_changed && m[3] == std::uint16_t(handle);
    });
}

void folder_follow::stop(int handle) {
    followed* f = find(handle);
    if (!f) return;
    end_watch(*f);
    // A later window under the same handle has read nothing that changed.
    drop_message_of(handle);
    std::erase_if(followed_, [&](const followed& g) { return g.handle == handle; });
}

void folder_follow::stop_all() {
    for (auto& f : followed_) end_watch(f);
    followed_.clear();
}

std::optional<std::uint32_t> folder_follow::look(std::uint32_t now) {
    if (std::none_of(followed_.begin(), followed_.end(), [](const followed& f) { return f.number != 0; }))
        return std::nullopt;
    // Each call yields one changed number, so ask until 0 or a failure.
    for (;;) {
        registers r = follow_registers(next_changed);
        if (!int86(0x21, r) || r.carry() || r.ax == 0) break;
        for (auto& f : followed_) {
            if (f.number != r.ax) continue;
            // The first change stays fixed through a burst while the last one moves on. Both are
            // times of looking, not of the change on the host.
            if (!f.changed) f.first_change = now;
            f.changed = true;
            f.last_change = now;
        }
    }
    std::uint32_t next = now + poll_ms;
    for (auto& f : followed_) {
        if (!f.changed) continue;
        // A lone change seen at 1000 is due at 1200. If more keep coming, the first term moves on,
        // but the second holds the message to 6000 at the latest.
        std::uint32_t due = std::min(f.last_change + settle_ms, f.first_change + longest_ms);
        if (now < due) {
            next = std::min(next, due);
            continue;
        }
        // Told once; the program's read (attribute 17 again) follows anew.
        f.changed = false;
        windows_.send(f.handle, windows::message_code::folder_changed);
    }
    return next;
}

nlohmann::json folder_follow::dump() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& f : followed_)
        out.push_back({{"handle", f.handle}, {"folder", f.path}, {"followed", f.number != 0}, {"reads", f.reads}});
    return out;
}

}  // namespace host

/*
 * Screens the items of a host drop, shows the usable ones on a free drive and tells the shell
 * where they are. The event queue calls in through two hooks: one hands over the paths and the
 * drop position, the other says the drop is over. Refused items are gathered into a single alert
 * while the rest go on. The only state kept between the two calls is the drive's letter, which is
 * set once the drive has something to show and cleared when it goes.
 */
#include "host/boot/host_drop.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "host/boot/run_loop.h"
#include "host/window_services/events.h"

namespace host {

namespace {

constexpr std::size_t names_in_alert = 3;

// "A.TXT, B.TXT and C.TXT", or the first few and how many more.
std::string list_of(const std::vector<std::string>& names) {
    // Three names give "A, B and C"; five give "A, B, C and 2 more", so the "and" between names
    // appears only when none is left out.
    std::string out;
    const std::size_t shown = std::min(names.size(), names_in_alert);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) out += i + 1 == shown && shown == names.size() ? " and " : ", ";
        out += names[i];
    }
    if (names.size() > shown) out += " and " + std::to_string(names.size() - shown) + " more";
    return out;
}

}  // namespace

std::string refusal_of_dropped(const std::filesystem::path& item) {
    // lstat looks at the link itself; stat would follow it, and the link test below could never be
    // true.
    struct stat st {};
    if (::lstat(item.c_str(), &st) != 0) return "is gone or cannot be read";
    const std::string name = item.filename().string();
    if (name.empty() || name[0] == '.') return "has a name a DOS disk cannot show";
    if (S_ISLNK(st.st_mode)) return "is a link";
    // A folder must be listable (R_OK) and enterable (X_OK) for its contents to be copied.
    if (S_ISDIR(st.st_mode)) return ::access(item.c_str(), R_OK | X_OK) == 0 ? "" : "cannot be read";
    if (!S_ISREG(st.st_mode)) return "is not a file or a folder";
    if (::access(item.c_str(), R_OK) != 0) return "cannot be read";
    // A file of 4 GiB less one byte still passes; one of exactly 4 GiB does not fit in 32 bits.
    if (std::uint64_t(st.st_size) > 0xFFFFFFFFull) return "is larger than a DOS disk can hold";
    return "";
}

void host_drop_receiver::install() {
    event_queue& events = services_.events();
    // Both hooks hold `this`, so the receiver must stay in place for as long as the queue may call
    // them.
    events.on_files_dropped = [this](int x, int y, const std::vector<std::string>& paths) {
        return receive(x, y, paths);
    };
    events.on_drop_finished = [this] { finished(); };
}

bool host_drop_receiver::receive(int x, int y, const std::vector<std::string>& paths) {
    // The event queue has ended the drop before (finished) by now.
    std::vector<std::filesystem::path> usable;
    std::vector<std::string> refused;
    std::string first_reason;
    std::set<std::string> names;
    for (const std::string& p : paths) {
        std::filesystem::path item = std::filesystem::path(p).lexically_normal();
        if (!item.has_filename()) item = item.parent_path();  // a folder given with a trailing '/'
        std::string why = refusal_of_dropped(item);
        // The name is entered only for an item that passed the other checks, so a refused one does
        // not block a later item of the same name.
        if (why.empty() && !names.insert(item.filename().string()).second) why = "has the name of another item dropped";
        if (why.empty()) {
            usable.push_back(item);
            continue;
        }
        refused.push_back(item.filename().string());
        if (first_reason.empty()) first_reason = why;
    }
    if (!refused.empty()) {
        std::string sentence = refused.size() == 1
                                   ? list_of(refused) + " " + first_reason + ": it is not copied."
                                   : list_of(refused) + " are not copied (the first " + first_reason + ").";
        services_.alerts().show(1, alert_for(1, sentence, "OK"));
    }
    if (usable.empty()) return false;

    char letter = 0;
    for (char l = 'P'; l >= 'A' && !letter; --l)
        if (!disk_.mapped(l)) letter = l;
    if (!letter) {
        services_.alerts().show(1,
                                alert_for(3, "Every drive letter is in use, so nothing dropped can be copied.", "OK"));
        return false;
    }
    const std::vector<std::string> shown = disk_.map_dropped_items(letter, usable);
    if (shown.empty()) {
        services_.alerts().show(1, alert_for(3, "What was dropped cannot be read.", "OK"));
        // letter_ is not set yet, so finished() would not remove this drive; it has to go here.
        disk_.unmap_drive(letter);
        return false;
    }
    letter_ = letter;
    ws_message m{};
    m[0] = files_dropped_message;
    m[3] = std::uint16_t(letter);
    m[4] = std::uint16_t(x);
    m[5] = std::uint16_t(y);
    m[6] = std::uint16_t(shown.size());
    // The drive is mapped and its letter kept before the message is posted, so the shell finds the
    // items there when it acts on it.
    services_.events().post_message(0, m);
    return true;
}

void host_drop_receiver::finished() {
    // Does nothing when no drop is under way, so a repeated call does no harm.
    if (letter_) disk_.unmap_drive(letter_);
    letter_ = 0;
}

}  // namespace host

#pragma once
// Windows that follow their folders: a program sets attribute 17 of a window
// to the search path of the folder it shows (D:\F\*.*) just before it reads
// that folder, and the services follow the folder through the disk system
// (EAh). Once the folder has changed on the host and the changes have
// settled (`settle_ms` without another), the window's owner gets message 29
// (`folder_changed`, word 3 the handle) and reads the folder again, setting
// the attribute again, which forgets the changes before it: a burst of
// changes gives one message, and a program that reads the folder itself
// (after a copy into it) gets none for what it did.
//
// Changes are looked for only while the program waits for messages in its
// own loop (`look`, from the event queue), never in a loop of the services,
// so nothing comes while a dialog, an alert, a drag or an operation runs;
// what changed meanwhile comes after. A folder that never stops changing is
// told of every `longest_ms`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/machine/far_address.h"
#include "host/machine/real_memory.h"

namespace host {

namespace windows {
class window_manager;
}

class folder_follow {
public:
    static constexpr std::uint32_t settle_ms = 200, poll_ms = 100, longest_ms = 5000;
    static constexpr std::uint32_t scratch_needed = 128;  // a DOS path for EAh

    folder_follow(real_memory& memory, far_address scratch, windows::window_manager& windows);

    // Attribute 17: the window's folder, read now; an empty path follows
    // nothing. A folder its drive cannot follow is not followed.
    void follow(int handle, const std::string& search_path);
    // The window is gone (closed, deleted, its program ended).
    void stop(int handle);
    void stop_all();

    // At the program's wait for messages: takes the disk system's changes
    // and sends the messages due. -> when to look again (presenter time), or
    // nothing while no folder is followed.
    std::optional<std::uint32_t> look(std::uint32_t now);

    // The `followed_folders` key of a dump: each followed window's handle,
    // folder and how many times it was read (set).
    nlohmann::json dump() const;

private:
    struct followed {
        int handle = 0;
        std::string path;
        std::uint16_t number = 0;  // the disk system's, 0 when not followed
        int reads = 0;
        bool changed = false;
        std::uint32_t first_change = 0, last_change = 0;
    };
    followed* find(int handle);
    void end_watch(followed& f);
    void drop_message_of(int handle);

    real_memory& memory_;
    far_address scratch_;
    windows::window_manager& windows_;
    std::vector<followed> followed_;
};

}  // namespace host

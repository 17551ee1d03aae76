#pragma once
// Files and folders dropped on the window from the host's file manager. The
// host checks each item, shows the dropped ones that can be copied in the
// root of a read-only drive of their own (a free letter, highest first) and
// tells the shell with the services' files-dropped message; the shell then
// copies them with its own engine, exactly as a drop of a window's items.
// When the shell is back at its event loop the drive goes again.
//
// Refused, with an alert that names them: what is gone or cannot be read, a
// link (it could lead anywhere on the host), a device, pipe or socket, a
// file larger than a DOS disk can hold, a name that begins with a dot (DOS
// shows no such names), and a second item of the same name.
#include <filesystem>
#include <string>
#include <vector>

#include "host/disk_system/disk_system.h"
#include "host/window_services/window_services.h"

namespace host {

// Why a dropped item cannot be copied (a sentence's end, after its name),
// or empty when it can.
std::string refusal_of_dropped(const std::filesystem::path& item);

class host_drop_receiver {
public:
    host_drop_receiver(disk_system& disk, window_services& services) : disk_(disk), services_(services) {}
    // Wires the event queue's drop hooks to this receiver.
    void install();

    // -> true when the shell was sent the files-dropped message.
    bool receive(int x, int y, const std::vector<std::string>& paths);
    // The shell is done with the drop: its drive goes.
    void finished();

private:
    disk_system& disk_;
    window_services& services_;
    char letter_ = 0;  // the drive showing the drop, 0 for none
};

}  // namespace host

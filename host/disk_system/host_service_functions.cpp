// Functions of this DOS's own for what a desktop needs of the host: EAh
// follows folders for changes made on the host.
#include "host/disk_system/dos_state.h"
#include "host/disk_system/folder_watches.h"

namespace host {

namespace {

// EAh. AL 0: follow the folder of the search path DS:DX (D:\F\*.*, the
// pattern not looked at); AX its number. Error 1 for a drive whose folders
// change only through DOS, or when the host gives no watch. AL 1: stop
// following number BX. AL 2: AX a number whose folder changed since it was
// followed or last given here, 0 when none has.
void follow_folders(dos_state& s, registers& r) {
    switch (r.al()) {
        case 0: {
            auto p = s.resolve(make_far(r.ds, r.dx), path_use::pattern);
            if (!p.ok()) return r.fail(p.error);
            dos_path folder = p.value.where.parts;
            if (!folder.empty()) folder.pop_back();
            auto number = p.value.disk->follow_folder(folder, s.watches);
            if (!number.ok()) return r.fail(number.error);
            r.ax = number.value;
            return r.succeed();
        }
        case 1:
            s.watches.remove(r.bx);
            return r.succeed();
        case 2:
            r.ax = s.watches.next_changed();
            return r.succeed();
        default:
            return r.fail(dos_error::invalid_function);
    }
}

}  // namespace

void add_host_service_functions(dos_table& t) { t[0xEA] = follow_folders; }

}  // namespace host

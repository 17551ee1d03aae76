// Functions of this DOS's own for what a desktop needs of the host: EAh
// follows folders for changes made on the host, EBh moves what is deleted
// into the host's trash.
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

// EBh. AL 0: AX 1 when what is deleted on drive DL (0 the current, 1 A:)
// goes into the host's trash, 0 when it is erased (a diskette, a disk
// image, an archive, or every drive with the host setting `--trash
// erase`); error 15 for a drive that is not there. AL 1: moves the file or
// folder DS:DX (with all it holds) into the host's trash; error 1 where
// deleting erases, 0x1F (trash_refused) when the host's trash does not take
// it, 5 for a read-only file, and the errors of the path.
void host_trash(dos_state& s, registers& r) {
    switch (r.al()) {
        case 0: {
            drive* d = s.disk(r.dl() == 0 ? s.current : r.dl() - 1);
            if (!d) return r.fail(dos_error::invalid_drive);
            r.ax = !s.trash_erases && d->has_host_trash() ? 1 : 0;
            return r.succeed();
        }
        case 1: {
            auto p = s.resolve(make_far(r.ds, r.dx), path_use::file);
            if (!p.ok()) return r.fail(p.error);
            if (s.trash_erases) return r.fail(dos_error::invalid_function);
            if (std::uint16_t e = p.value.disk->move_to_trash(p.value.where.parts)) return r.fail(e);
            return r.succeed();
        }
        default:
            return r.fail(dos_error::invalid_function);
    }
}

}  // namespace

void add_host_service_functions(dos_table& t) {
    t[0xEA] = follow_folders;
    t[0xEB] = host_trash;
}

}  // namespace host

#include "host/disk_system/dos_errors.h"

#include <cerrno>

#include "host/machine/memory_arena.h"

namespace host {

std::uint16_t dos_error_of(int host_errno, error_subject subject) {
    switch (host_errno) {
        case 0:
            return 0;
        case ENOENT:
            return subject == error_subject::folder ? dos_error::path_not_found : dos_error::file_not_found;
        case ENOTDIR:
        case ENAMETOOLONG:
            return dos_error::path_not_found;
        case EMFILE:
        case ENFILE:
            return dos_error::too_many_open_files;
        case EBADF:
            return dos_error::invalid_handle;
        case ENOMEM:
            return dos_error::insufficient_memory;
        case EXDEV:
            // Across host file systems inside one drive, or out of the drive.
            return dos_error::access_denied;
        default:
            // EACCES, EPERM, EEXIST, ENOTEMPTY, EISDIR, ELOOP, EROFS, ENOSPC, EBUSY:
            // DOS reports them all as a refused access.
            return dos_error::access_denied;
    }
}

}  // namespace host

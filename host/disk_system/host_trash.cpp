#include "host/disk_system/host_trash.h"

#include <gio/gio.h>

namespace host {

bool move_to_host_trash(const std::string& path, std::string* why) {
    // The local file system's own implementation, whatever modules GIO
    // could load: no daemon to ask, nothing that leaves this process.
    GFile* file = g_vfs_get_file_for_path(g_vfs_get_local(), path.c_str());
    GError* error = nullptr;
    const bool moved = g_file_trash(file, nullptr, &error);
    if (!moved && why) *why = error ? error->message : "refused";
    if (error) g_error_free(error);
    g_object_unref(file);
    return moved;
}

}  // namespace host

/*
 * Presents unrelated host paths as one read-only root by giving each item a host folder drive of
 * its own. The constructor builds the items, and `resolve` then turns a path in this root into an
 * item and a path on that item's drive. The lookups go through `resolve` and forward to the drive
 * it finds, swapping in the root's name where the item itself is meant. An empty `prefix` marks a
 * folder item; a file item's `prefix` holds its one name in its parent. Calls that would change
 * something are refused without looking at the path.
 */
#include "host/disk_system/dropped_items_drive.h"

#include <algorithm>

#include "host/disk_system/disk_geometry.h"
#include "host/disk_system/dos_names.h"
#include "host/machine/memory_arena.h"

namespace host {

dropped_items_drive::dropped_items_drive(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> names;
    for (const auto& p : paths) names.push_back(p.filename().string());
    // The names are mapped together so that they suit one shared root; each pair is then matched
    // back to its path by host name, not by position.
    for (const dos_names::name_pair& pair : dos_names::map_host_names(names)) {
        auto source =
            std::find_if(paths.begin(), paths.end(), [&](const auto& p) { return p.filename() == pair.host; });
        if (source == paths.end()) continue;
        std::error_code ec;
        item it;
        it.dos_name = pair.dos;
        it.host_name = pair.host;
        // `symlink_status` doesn't follow links, so a link to a folder takes the file branch and
        // is reached through its parent.
        if (std::filesystem::is_directory(std::filesystem::symlink_status(*source, ec))) {
            auto d = host_folder_drive::open(source->string(), false);
            if (!d.ok()) continue;
            it.drive = std::move(d.value);
        } else {
            // The file under the name its own folder's drive gives it.
            auto d = host_folder_drive::open(source->parent_path().string(), false);
            if (!d.ok()) continue;
            // The name in the parent can differ from `it.dos_name`, since each mapping sees a
            // different set of names. Both are kept: one to show, one to open with.
            const std::string in_parent = d.value->dos_name_in_root(pair.host);
            if (in_parent.empty()) continue;
            it.drive = std::move(d.value);
            it.prefix = {in_parent};
        }
        items_.push_back(std::move(it));
    }
}

std::vector<std::string> dropped_items_drive::dos_names() const {
    std::vector<std::string> out;
    for (const item& it : items_) out.push_back(it.dos_name);
    return out;
}

// For a folder item DOCS, the path DOCS, A, B gives A, B on its drive, and DOCS alone gives the
// empty path, that drive's root. For a file item the result is just its `prefix`. Names must match
// `dos_name` exactly. The dropped root itself yields null, so callers that support it handle the
// empty path first.
const dropped_items_drive::item* dropped_items_drive::resolve(const dos_path& path, dos_path& on_item) const {
    if (path.empty()) return nullptr;
    for (const item& it : items_) {
        if (it.dos_name != path.front()) continue;
        // A file item has nothing below it.
        if (!it.prefix.empty() && path.size() > 1) return nullptr;
        on_item = it.prefix;
        on_item.insert(on_item.end(), path.begin() + 1, path.end());
        return &it;
    }
    return nullptr;
}

dos_result<std::vector<dos_entry>> dropped_items_drive::list(const dos_path& folder) {
    using result = dos_result<std::vector<dos_entry>>;
    if (folder.empty()) {
        std::vector<dos_entry> entries;
        for (const item& it : items_) {
            // Asked anew at each listing, so size and time are the host's present ones. A folder's
            // empty `prefix` asks for its drive's root.
            auto e = it.drive->entry(it.prefix);
            if (!e.ok()) continue;  // gone from the host since the drop
            e.value.name = it.dos_name;
            entries.push_back(std::move(e.value));
        }
        return entries;
    }
    dos_path on_item;
    const item* it = resolve(folder, on_item);
    // A file item resolves well but can't be listed, hence the test of `prefix`.
    if (!it || !it->prefix.empty()) return result::failure(dos_error::path_not_found);
    auto entries = it->drive->list(on_item);
    // The item's folder is a subfolder here: it has the two links a root lacks.
    if (entries.ok() && on_item.empty()) {
        auto self = it->drive->entry({});
        if (self.ok()) {
            // Both links are copies of the item's own entry. If that entry can't be had, the
            // listing goes out without them.
            dos_entry dot = self.value, dot_dot = self.value;
            dot.name = ".", dot_dot.name = "..";
            entries.value.insert(entries.value.begin(), {dot, dot_dot});
        }
    }
    return entries;
}

dos_result<dos_entry> dropped_items_drive::entry(const dos_path& path) {
    using result = dos_result<dos_entry>;
    if (path.empty()) {
        dos_entry root;
        root.attributes = dos_attribute::folder;
        return root;
    }
    dos_path on_item;
    const item* it = resolve(path, on_item);
    // A missing name directly in the root is a missing file; with more parts, as in NOPE, A, it is
    // the path that fails. A path below a file item ends here too.
    if (!it) return result::failure(path.size() > 1 ? dos_error::path_not_found : dos_error::file_not_found);
    auto e = it->drive->entry(on_item);
    // The item's drive knows it under another name or as a root, so the name shown in this root is
    // put back.
    if (e.ok() && path.size() == 1) e.value.name = it->dos_name;
    return e;
}

dos_result<std::optional<dos_entry>> dropped_items_drive::entry_named(const dos_path& folder, const std::string& name) {
    using result = dos_result<std::optional<dos_entry>>;
    if (folder.empty()) {
        auto e = entry({name});
        // A name missing from the root is a successful answer with no entry; failure is kept for a
        // folder that doesn't exist.
        if (!e.ok()) return result(std::nullopt);
        return result(std::move(e.value));
    }
    dos_path on_item;
    const item* it = resolve(folder, on_item);
    if (!it || !it->prefix.empty()) return result::failure(dos_error::path_not_found);
    return it->drive->entry_named(on_item, name);
}

dos_result<std::unique_ptr<drive_file>> dropped_items_drive::open(const dos_path& path, file_access access) {
    using result = dos_result<std::unique_ptr<drive_file>>;
    // Tested before the lookup, so opening for writing is denied even when the name doesn't exist.
    if (access != file_access::read) return result::failure(dos_error::access_denied);
    dos_path on_item;
    const item* it = resolve(path, on_item);
    if (!it) return result::failure(dos_error::file_not_found);
    return it->drive->open(on_item, access);
}

dos_result<std::unique_ptr<drive_file>> dropped_items_drive::create(const dos_path&, std::uint8_t) {
    return dos_result<std::unique_ptr<drive_file>>::failure(dos_error::access_denied);
}
std::uint16_t dropped_items_drive::make_folder(const dos_path&) { return dos_error::access_denied; }
std::uint16_t dropped_items_drive::remove_folder(const dos_path&) { return dos_error::access_denied; }
std::uint16_t dropped_items_drive::remove_file(const dos_path&) { return dos_error::access_denied; }
std::uint16_t dropped_items_drive::rename(const dos_path&, const dos_path&) { return dos_error::access_denied; }
std::uint16_t dropped_items_drive::replace_file(const dos_path&, const dos_path&) { return dos_error::access_denied; }
std::uint16_t dropped_items_drive::set_attributes(const dos_path&, std::uint8_t) { return dos_error::access_denied; }

std::string dropped_items_drive::host_name(const dos_path& path) {
    dos_path on_item;
    const item* it = resolve(path, on_item);
    if (!it) return {};
    // An item's own name comes from the drop, because a folder item's path on its drive is empty
    // and names nothing there.
    return path.size() == 1 ? it->host_name : it->drive->host_name(on_item);
}

dos_result<std::string> dropped_items_drive::link_text(const dos_path& path) {
    dos_path on_item;
    const item* it = resolve(path, on_item);
    if (!it) return dos_result<std::string>::failure(dos_error::file_not_found);
    return it->drive->link_text(on_item);
}

// Nothing can be written here: the drive reports no space at all.
dos_result<disk_geometry> dropped_items_drive::space() { return geometry_of(0, 0, false); }

}  // namespace host

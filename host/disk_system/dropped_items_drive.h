#pragma once
// A read-only drive whose root shows files and folders the user dropped on
// the window from the host's file manager, wherever they lie on the host.
// Everything below an item is the item's own host folder drive, so a path
// stays inside the item as any DOS path stays inside its drive; a file item
// is reached through a host folder drive of its parent that lets only that
// file be named. Nothing can be written, made, renamed or removed.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/disk_system/drive.h"
#include "host/disk_system/host_folder_drive.h"

namespace host {

class dropped_items_drive final : public drive {
public:
    // `items` must be regular files and folders (checked by the caller
    // when the drop arrives) with distinct host names. An item that cannot
    // be opened is left out.
    explicit dropped_items_drive(const std::vector<std::filesystem::path>& items);

    // The DOS names the items show in the root, in host name order.
    std::vector<std::string> dos_names() const;

    dos_result<std::vector<dos_entry>> list(const dos_path& folder) override;
    dos_result<dos_entry> entry(const dos_path& path) override;
    dos_result<std::optional<dos_entry>> entry_named(const dos_path& folder, const std::string& name) override;
    dos_result<std::unique_ptr<drive_file>> open(const dos_path& path, file_access access) override;
    dos_result<std::unique_ptr<drive_file>> create(const dos_path& path, std::uint8_t attributes) override;
    std::uint16_t make_folder(const dos_path& path) override;
    std::uint16_t remove_folder(const dos_path& path) override;
    std::uint16_t remove_file(const dos_path& path) override;
    std::uint16_t rename(const dos_path& from, const dos_path& to) override;
    std::uint16_t replace_file(const dos_path& replacement, const dos_path& replaced) override;
    std::uint16_t set_attributes(const dos_path& path, std::uint8_t attributes) override;
    dos_result<disk_geometry> space() override;
    std::string host_name(const dos_path& path) override;
    dos_result<std::string> link_text(const dos_path& path) override;

private:
    struct item {
        std::string dos_name;                      // in the drop's root
        std::string host_name;                     // the item's own name on the host
        std::unique_ptr<host_folder_drive> drive;  // the folder itself, or the file's parent
        dos_path prefix;                           // empty for a folder; the file's DOS name in its parent
    };
    // The item a path starts with and the path on the item's drive; null
    // when the path names none.
    const item* resolve(const dos_path& path, dos_path& on_item) const;

    std::vector<item> items_;
};

}  // namespace host

#pragma once
// A drive whose contents are a host folder. What it reads of a folder (its
// DOS names, dos_names::map_host_names, and its entries) is kept while the
// host says it stands (folder_listings: watched folders until an event,
// others while unchanged), so a change made on either side shows at the next
// lookup. Every host access goes through contained_root, the boundary no DOS
// path can cross.
#include <sys/stat.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/disk_system/dos_names.h"
#include "host/disk_system/drive.h"
#include "host/disk_system/folder_listings.h"
#include "host/disk_system/host_access.h"
#include "host/disk_system/host_file.h"
#include "host/disk_system/partial_copies.h"

namespace host {

class host_folder_drive final : public drive {
public:
    // Error 3 when the folder cannot be opened. A `capacity` (bytes) makes
    // the drive report the space of a diskette of that size, less what its
    // files take; 0 reports the host file system's figures.
    // Copies written aside are named and noted by `partials` (a journal of
    // its own, shared by the drives of one disk system); opening the drive
    // removes what a process that is gone left aside in its folders.
    static dos_result<std::unique_ptr<host_folder_drive>> open(const std::string& folder, bool diskette,
                                                               std::uint32_t capacity = 0,
                                                               std::shared_ptr<partial_copies> partials = {});

    dos_result<std::vector<dos_entry>> list(const dos_path& folder) override;
    std::uint16_t listing_error(const dos_path& folder) override;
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
    // The DOS name the host entry `host_name` of the drive's root shows
    // under, as every lookup on this drive sees it; empty when it shows
    // under none.
    std::string dos_name_in_root(const std::string& host_name);
    dos_result<std::unique_ptr<drive_file>> create_named(const dos_path& path, const std::string& host_name,
                                                         std::uint8_t attributes) override;
    std::uint16_t make_folder_named(const dos_path& path, const std::string& host_name) override;
    dos_result<std::unique_ptr<drive_file>> create_aside(const dos_path& path, const std::string& host_name,
                                                         std::uint8_t attributes) override;
    // Removes what processes now gone left aside in this drive's folders.
    void sweep_partial_copies();
    dos_result<std::string> link_text(const dos_path& path) override;
    std::uint16_t make_link(const dos_path& path, const std::string& host_name, const std::string& text) override;
    dos_result<std::uint16_t> follow_folder(const dos_path& folder, folder_watches& watches) override;
    // Not on a diskette, which has no host trash (host_folder_trash.cpp).
    bool has_host_trash() const override;
    std::uint16_t move_to_trash(const dos_path& path) override;

private:
    host_folder_drive(contained_root root, bool diskette, std::uint32_t capacity,
                      std::shared_ptr<partial_copies> partials)
        : root_(std::move(root)), diskette_(diskette), capacity_(capacity), partials_(std::move(partials)) {}

    // An open host folder and where it lies under the root.
    struct folder {
        unique_fd fd;
        std::string relative;
        // The folder's own stat, once a lookup has read it.
        mutable std::optional<struct stat> stat;
    };
    // A path's last component in its (existing) parent folder.
    struct located {
        folder parent;
        std::string host_name;  // empty when nothing has that DOS name
        std::string dos_name;
        // The entry's lstat, when the lookup took it (a host name spelled as
        // the DOS name).
        std::optional<struct stat> entry;
        std::string relative() const { return join_relative(parent.relative, host_name); }
    };
    // What writing may take of a diskette of a set capacity (nothing
    // without one). The files keep their own handle on the folder, so the
    // limit stays sound when the drive is mapped anew.
    space_limit write_limit();
    std::shared_ptr<unique_fd> limit_root_;

    dos_result<folder> open_folder(const dos_path& path);
    // Drops what is kept of a folder about to change (folder_listings::forget).
    void forget_listing(const folder& f);
    std::string host_name_of(const folder& f, const std::string& dos_name, folder_listings::folder_use use,
                             std::optional<struct stat>* entry = nullptr);
    dos_result<located> locate(const dos_path& path,
                               folder_listings::folder_use use = folder_listings::folder_use::lookup);
    // Whether a host name can stand for the new entry of `l`: a name of its
    // own (not the DOS name, no '/', no leading dot) that nothing in the
    // folder has yet, while nothing has the DOS name either.
    bool may_take_host_name(const located& l, const std::string& host_name);
    // The new entry `host_name` of the folder shows under `dos_name`.
    bool shows_as(const folder& f, const std::string& host_name, const std::string& dos_name);
    // The attributes of a new or emptied file, as well as the file system keeps them.
    static void store_attributes(int fd, std::uint8_t attributes, bool new_file);
    dos_result<dos_entry> entry_in(const folder& f, const std::string& host_name, const std::string& dos_name);
    // The entry of a link of `f` whose own modification time is `link_modified`.
    dos_entry link_entry(const folder& f, const std::string& host_name, const std::string& dos_name,
                         std::time_t link_modified);

    // The file written aside as `temporary` in `folder_fd` (whose device
    // and inode are `folder_identity`, when known) takes `path`
    // (put_in_place).
    std::uint16_t place_aside(const dos_path& path, const std::string& host_name, int folder_fd,
                              std::optional<std::pair<dev_t, ino_t>> folder_identity, const std::string& temporary,
                              bool replace);

    contained_root root_;
    bool diskette_;
    std::uint32_t capacity_;
    std::shared_ptr<partial_copies> partials_;
    // What a file aside holds of its drive: empty once the drive is gone.
    std::shared_ptr<host_folder_drive*> self_ = std::make_shared<host_folder_drive*>(this);
    folder_listings listings_;
    // The path of the last file opened by its DOS names alone: its host
    // name is its DOS name, which spares a copy of it looking again.
    std::string opened_exactly_;
};

}  // namespace host

#pragma once
// A drive whose contents are a FAT12, FAT16 or FAT32 file system in a disk
// image: a diskette image, or a partition of a hard-disk image. DOS sees
// the short names; long names are kept and given as host names, so a copy
// to a host folder keeps them, and a copy in writes them. Nothing of the
// image is kept but its FAT and its open files: folders are read at each
// lookup, and every change goes to the image at once (fat_volume.h says in
// which order). A read-only image file is a write-protected disk: every
// change is error 19.
#include <memory>
#include <string>

#include "host/disk_system/drive.h"
#include "host/disk_system/fat/fat_folder.h"
#include "host/disk_system/fat/fat_volume.h"

namespace host {

class image_drive final : public drive {
public:
    struct opening;
    // `partition`: 0 for the first FAT partition of a hard-disk image (or
    // the whole image when it has no partition table), else 1 to 4.
    static opening open(const std::string& image, int partition);
    // Whether a file is a diskette image by its size alone (a standard
    // diskette's, and no partition table), without mapping it: the
    // settings mark such a drive a diskette before anything is mapped.
    static bool diskette_sized(const std::string& image);

    bool diskette() const { return volume_->diskette(); }
    bool read_only() const { return !volume_->writable(); }
    // Writes a fresh FAT12 file system of the image's size over a diskette
    // image (fat_format.h), keeping the image's lock, and reads it again.
    // Empty, or why not: a write-protected image, a hard-disk image, files
    // on it still open.
    std::string format();
    // Reads the file system again from the image, which another program
    // wrote meanwhile, keeping the image's lock. Empty, or why it cannot
    // be read now; files open on the drive keep the old state.
    std::string read_again();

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
    dos_result<std::unique_ptr<drive_file>> create_named(const dos_path& path, const std::string& host_name,
                                                         std::uint8_t attributes) override;
    std::uint16_t make_folder_named(const dos_path& path, const std::string& host_name) override;
    // Clusters written and linked with no entry at all until put_in_place
    // writes it: a copy cut off leaves no part of a file under a name, at
    // worst clusters no entry owns.
    dos_result<std::unique_ptr<drive_file>> create_aside(const dos_path& path, const std::string& host_name,
                                                         std::uint8_t attributes) override;
    std::optional<std::string> own_label() override;
    std::uint16_t set_own_label(const std::string& label) override;

private:
    explicit image_drive(std::shared_ptr<fat_volume> v) : volume_(std::move(v)) {}

    // A path's last component in its parent folder, read whole.
    struct located {
        fat_folder parent;
        std::string name;
        std::ptrdiff_t index = -1;  // of the item in parent; -1 when nothing has the name
        const folder_item* item() const { return index < 0 ? nullptr : &parent.items[std::size_t(index)]; }
    };
    dos_result<fat_folder> folder_at(const dos_path& path);
    dos_result<located> locate(const dos_path& path);
    dos_result<std::unique_ptr<drive_file>> create_file(const dos_path& path, const std::string& host_name,
                                                        std::uint8_t attributes);
    std::uint16_t make_folder_as(const dos_path& path, const std::string& host_name);
    // The entry of a file aside, under `path`; on an error its clusters go.
    std::uint16_t place_aside(const dos_path& path, const std::string& host_name, open_entry& e, bool replace,
                              std::uint8_t attributes);
    // A file handle on an item, sharing the state of handles open on it.
    dos_result<std::unique_ptr<drive_file>> handle_on(const fat_folder& f, const folder_item& item, bool read,
                                                      bool write);

    std::shared_ptr<fat_volume> volume_;
};

struct image_drive::opening {
    std::unique_ptr<image_drive> drive;
    std::string why;     // when there is none
    bool known = false;  // the file holds a FAT file system (a damaged one too)
};

}  // namespace host

#pragma once
// A FAT file system in an image file, as the image drive and its open files
// share it: the locked image, the layout, the FAT kept in memory, what the
// check at mapping found damaged, and the files open now.
//
// Every change is written in the order DOS writes, so that an interruption
// costs at most the file being written: the data into free clusters first,
// then the FAT (every copy), then the folder entry, its size last. At worst
// an interruption leaves clusters no entry owns, never an entry whose chain
// is not there or two entries on one chain.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host/disk_system/dos_time.h"
#include "host/disk_system/fat/cluster_table.h"
#include "host/disk_system/fat/fat_layout.h"
#include "host/disk_system/fat/image_file.h"

namespace host {

// What every handle on one file shares: the file's chain and size as the
// handles have made them, and where its entry lies.
struct open_entry {
    std::uint64_t entry_offset = 0;  // of the short entry, from the volume's start
    std::uint32_t first_cluster = 0;
    std::uint32_t size = 0;
    std::vector<std::uint32_t> clusters;
    std::uint8_t attributes = 0;
    dos_stamp written;
    bool stamp_set = false;  // set by 5701h: later writes leave it
    // A file written aside (image_drive::create_aside): its chain has no
    // entry yet, and `place` gives it one; freed when closed unplaced.
    bool aside = false;
    std::function<std::uint16_t(open_entry&, bool replace, std::uint8_t attributes)> place;
};

class fat_volume {
public:
    struct mapping;
    // The file system in the image at `path`: the whole image, or with a
    // partition table the first FAT partition or partition `partition`.
    static mapping open(const std::string& path, int partition);
    // The same, over an image file already open and locked.
    static mapping read(image_file file, const std::string& path, int partition);
    // The image file, let go by the volume (which can do nothing more), so
    // it can be written whole and read again without losing its lock.
    image_file release_image() { return std::move(image_); }
    const std::string& path() const { return path_; }
    int partition() const { return partition_; }

    const fat_layout& layout() const { return layout_; }
    const fat_boot_facts& boot() const { return boot_; }
    bool writable() const { return image_.writable(); }
    // A diskette image: one of the standard sizes, no partition table.
    bool diskette() const { return diskette_; }
    cluster_table& table() { return table_; }
    const cluster_table& table() const { return table_; }
    const image_file& image() const { return image_; }

    // Bytes from the volume's start.
    bool read(std::uint64_t offset, void* out, std::size_t count) const;
    bool write(std::uint64_t offset, const void* in, std::size_t count);
    bool write_fat() { return table_.write_changes(image_); }
    // Writes `count` zero bytes.
    bool zero(std::uint64_t offset, std::size_t count);

    // What the check at mapping found wrong with the chain that begins at
    // `first_cluster` (a file's or a folder's); empty when it is whole.
    std::string damage_of(std::uint32_t first_cluster) const;
    void mark_damaged(std::uint32_t first_cluster, std::string why);

    // The shared state of the file whose short entry is at `entry_offset`,
    // while any handle holds it.
    std::shared_ptr<open_entry> opened(std::uint64_t entry_offset) const;
    void remember(const std::shared_ptr<open_entry>& e);
    bool is_open(std::uint64_t entry_offset) const { return opened(entry_offset) != nullptr; }
    bool files_open() const;
    // A key for a file aside, which lies at no entry: past every offset.
    std::uint64_t next_aside_key() { return ~std::uint64_t(0) - ++asides_; }
    // A file whose every handle is closed is forgotten (done by its last handle).
    void forget_closed();

    // Rewrites the boot sector's copy of the volume label.
    bool write_boot_label(const std::string& label);

private:
    fat_volume(image_file image, std::string path, int partition, std::uint64_t offset, const fat_boot_facts& boot,
               bool diskette)
        : image_(std::move(image)),
          path_(std::move(path)),
          partition_(partition),
          offset_(offset),
          boot_(boot),
          layout_(boot.layout),
          diskette_(diskette) {}

    image_file image_;
    std::string path_;
    int partition_;
    std::uint64_t offset_;
    fat_boot_facts boot_;
    fat_layout layout_;
    bool diskette_;
    cluster_table table_;
    std::map<std::uint32_t, std::string> damaged_;
    std::map<std::uint64_t, std::weak_ptr<open_entry>> open_;
    std::uint64_t asides_ = 0;
};

struct fat_volume::mapping {
    std::shared_ptr<fat_volume> volume;
    std::string why;  // when there is none
    // The file holds a FAT file system, or was meant to (a partition was
    // asked for): false only when nothing in it looks like one.
    bool known = true;
};

}  // namespace host

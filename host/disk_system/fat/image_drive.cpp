// The image drive's lookups: paths walked from the root folder by short
// name, entries as DOS lists them, files opened on their chains, the free
// space and the volume label.
#include "host/disk_system/fat/image_drive.h"

#include <filesystem>
#include <fstream>

#include "host/disk_system/disk_geometry.h"
#include "host/disk_system/fat/fat_file.h"
#include "host/disk_system/fat/fat_format.h"
#include "host/disk_system/fat/partition_table.h"
#include "host/machine/memory_arena.h"

namespace host {

namespace {

// DOS error 23, a data error, is what callers get for a damaged folder or file chain.
constexpr std::uint16_t damaged_data = 23;

dos_entry entry_of(const folder_item& i) {
    dos_entry e;
    e.name = i.entry.name();
    // Keeps the low six attribute bits, less the volume bit.
    e.attributes = i.entry.attributes & std::uint8_t(~dos_attribute::volume & 0x3F);
    e.stamp = i.entry.written;
    e.size = i.entry.attributes & dos_attribute::folder ? 0 : i.entry.size;
    return e;
}

}  // namespace

image_drive::opening image_drive::open(const std::string& image, int partition) {
    opening o;
    fat_volume::mapping m = fat_volume::open(image, partition);
    // Passed on for failures too, so the caller can tell a damaged FAT image from a file that is
    // something else.
    o.known = m.known;
    if (!m.volume) {
        o.why = m.why;
        return o;
    }
    o.drive.reset(new image_drive(std::move(m.volume)));
    return o;
}

bool image_drive::diskette_sized(const std::string& image) {
    std::error_code ec;
    std::uint64_t bytes = std::filesystem::file_size(image, ec);
    // The size is tested first, so a file of another size is never opened. One that cannot be
    // measured or read counts as no diskette.
    if (ec || !diskette_format_of_size(bytes)) return false;
    std::ifstream in(image, std::ios::binary);
    std::uint8_t sector[512] = {};
    return in.read(reinterpret_cast<char*>(sector), sizeof sector) && !is_partition_table(sector, sizeof sector);
}

dos_result<fat_folder> image_drive::folder_at(const dos_path& path) {
    using result = dos_result<fat_folder>;
    fat_folder f = read_root(*volume_);
    for (const std::string& name : path) {
        // Damage is tested before each lookup, and once more after the loop for the last folder
        // read. A broken folder thus gives error 23 rather than a misleading "not found".
        if (!f.damage.empty()) return result::failure(damaged_data);
        const folder_item* item = f.named(name);
        if (!item || !(item->entry.attributes & dos_attribute::folder))
            return result::failure(dos_error::path_not_found);
        // ".." of a folder in the root names cluster 0, the root itself.
        std::uint32_t first = item->entry.first_cluster;
        // item points into f, which this assignment replaces, so the cluster number had to be
        // copied out first.
        f = first ? read_folder(*volume_, first) : read_root(*volume_);
    }
    if (!f.damage.empty()) return result::failure(damaged_data);
    return f;
}

dos_result<image_drive::located> image_drive::locate(const dos_path& path) {
    using result = dos_result<located>;
    // The root has no entry in any parent, so whatever needs one is refused here.
    if (path.empty()) return result::failure(dos_error::access_denied);
    dos_path parent(path.begin(), path.end() - 1);
    auto f = folder_at(parent);
    if (!f.ok()) return result::failure(f.error);
    located l;
    l.parent = std::move(f.value);
    l.name = path.back();
    // The index is taken against l.parent, so the folder must have been moved there first. An
    // index still holds when a located is copied, where a pointer would go on naming the old
    // items. A missing name is no error here: index stays -1 and the caller decides what that
    // means.
    if (const folder_item* i = l.parent.named(l.name)) l.index = i - l.parent.items.data();
    return l;
}

dos_result<std::vector<dos_entry>> image_drive::list(const dos_path& folder) {
    using result = dos_result<std::vector<dos_entry>>;
    auto f = folder_at(folder);
    if (!f.ok()) return result::failure(f.error);
    std::vector<dos_entry> out;
    out.reserve(f.value.items.size());
    for (const folder_item& i : f.value.items) out.push_back(entry_of(i));
    return out;
}

dos_result<dos_entry> image_drive::entry(const dos_path& path) {
    using result = dos_result<dos_entry>;
    // No entry describes the root, so one is made up with the folder attribute and no name.
    if (path.empty()) {
        dos_entry root;
        root.attributes = dos_attribute::folder;
        return root;
    }
    auto l = locate(path);
    if (!l.ok()) return result::failure(l.error);
    if (!l.value.item()) return result::failure(dos_error::file_not_found);
    return entry_of(*l.value.item());
}

dos_result<std::optional<dos_entry>> image_drive::entry_named(const dos_path& folder, const std::string& name) {
    using result = dos_result<std::optional<dos_entry>>;
    auto f = folder_at(folder);
    if (!f.ok()) return result::failure(f.error);
    const folder_item* item = f.value.named(name);
    // A missing name is a success with an empty value, unlike in entry(), which fails with
    // file_not_found; only a bad folder path is an error here.
    if (!item) return std::optional<dos_entry>();
    return std::optional<dos_entry>(entry_of(*item));
}

dos_result<std::unique_ptr<drive_file>> image_drive::handle_on(const fat_folder& f, const folder_item& item, bool read,
                                                               bool write) {
    using result = dos_result<std::unique_ptr<drive_file>>;
    // The short entry's offset identifies the file, so a second open finds the first one's
    // open_entry. Its chain and size are then used instead of those in the folder entry just read,
    // and the checks below are not repeated.
    std::uint64_t offset = f.offset_of(volume_->layout(), item.slot);
    std::shared_ptr<open_entry> e = volume_->opened(offset);
    if (!e) {
        e = std::make_shared<open_entry>();
        e->entry_offset = offset;
        e->first_cluster = item.entry.first_cluster;
        e->size = item.entry.size;
        e->attributes = item.entry.attributes;
        e->written = item.entry.written;
        // First cluster 0 means a file with no chain. It passes only with size 0, since the size
        // test below then compares against no clusters at all.
        if (e->first_cluster) {
            if (!volume_->damage_of(e->first_cluster).empty()) return result::failure(damaged_data);
            cluster_chain chain = volume_->table().chain(e->first_cluster);
            if (!chain.damage.empty()) return result::failure(damaged_data);
            e->clusters = std::move(chain.clusters);
        }
        // The chain may be longer than the size needs but not shorter: 3 clusters of 2048 bytes
        // hold 6144, so a size of 6145 is refused.
        if (std::uint64_t(e->clusters.size()) * volume_->layout().cluster_bytes() < e->size)
            return result::failure(damaged_data);
        // Reached only after the checks, so a damaged file is not registered. The volume keeps
        // just a weak reference, and the owning one moves into the handle.
        volume_->remember(e);
    }
    return std::unique_ptr<drive_file>(new fat_file(volume_, std::move(e), read, write));
}

dos_result<std::unique_ptr<drive_file>> image_drive::open(const dos_path& path, file_access access) {
    using result = dos_result<std::unique_ptr<drive_file>>;
    auto l = locate(path);
    if (!l.ok()) return result::failure(l.error);
    const folder_item* item = l.value.item();
    if (!item) return result::failure(dos_error::file_not_found);
    if (item->entry.attributes & dos_attribute::folder) return result::failure(dos_error::access_denied);
    // Read-write access sets both this and the read flag passed to handle_on. A write-protected
    // image is reported before the file's own read-only attribute.
    bool write = access != file_access::read;
    if (write && !volume_->writable()) return result::failure(dos_error::write_protected);
    if (write && (item->entry.attributes & dos_attribute::read_only)) return result::failure(dos_error::access_denied);
    return handle_on(l.value.parent, *item, access != file_access::write, write);
}

std::string image_drive::format() {
    if (!volume_->writable()) return "the image is write-protected (its file may not be written)";
    if (!volume_->diskette()) return "only diskettes are formatted";
    if (volume_->files_open()) return "files on it are open";
    std::string path = volume_->path();
    // From here the old volume has no image, so every refusal has to come before this line. The
    // path was copied because volume_ is replaced below.
    image_file file = volume_->release_image();
    std::string why = write_fresh_file_system(file.fd(), file.size(), "", path);
    // The image is mapped again even if writing failed, so the drive gets a working volume back
    // when the contents still allow one. Partition 0 fits because a diskette image has no
    // partition table. The writing error, if there is one, is reported ahead of the mapping error.
    fat_volume::mapping m = fat_volume::read(std::move(file), path, 0);
    if (!m.volume) return why.empty() ? m.why : why;
    volume_ = std::move(m.volume);
    return why;
}

std::string image_drive::read_again() {
    if (volume_->files_open()) return "files on it are open";
    std::string path = volume_->path();
    int partition = volume_->partition();
    // Path and partition come from the old volume, so the same partition is looked up again.
    // Handles must be closed first because the old volume gives up its image here.
    fat_volume::mapping m = fat_volume::read(volume_->release_image(), path, partition);
    if (!m.volume) return m.why;
    volume_ = std::move(m.volume);
    return {};
}

dos_result<disk_geometry> image_drive::space() {
    const fat_layout& l = volume_->layout();
    std::uint32_t free = volume_->table().free_clusters();
    // Figures that fit DOS's 16-bit fields are given as they are: 2847 clusters of one 512-byte
    // sector stay so. Others go to geometry_of as byte totals; 100000 clusters of 4096 bytes
    // become 409600000.
    if (l.bytes_per_sector == 512 && l.sectors_per_cluster <= 64 && l.cluster_count <= 65535)
        return disk_geometry{std::uint16_t(l.sectors_per_cluster), std::uint16_t(free), 512,
                             std::uint16_t(l.cluster_count)};
    return geometry_of(std::uint64_t(l.cluster_count) * l.cluster_bytes(), std::uint64_t(free) * l.cluster_bytes(),
                       volume_->diskette());
}

std::string image_drive::host_name(const dos_path& path) {
    auto l = locate(path);
    if (!l.ok() || !l.value.item()) return {};
    const folder_item& i = *l.value.item();
    // The long name comes first, then the short name in the case its case bits record. An empty
    // result means there is no separate host name, or that the path was not found.
    if (!i.long_name.empty()) return i.long_name;
    return i.entry.case_bits ? i.entry.cased_name() : std::string();
}

std::optional<std::string> image_drive::own_label() {
    fat_folder root = read_root(*volume_);
    // A root without a label entry gives an empty string, not an empty optional; the boot sector's
    // copy is not consulted.
    if (!root.label) return std::string();
    // The label fills all 11 name bytes with no dot between name and extension. Only trailing
    // blanks are cut, so a blank inside it stays.
    std::string label(reinterpret_cast<const char*>(root.label->entry.short_name.data()), 11);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

}  // namespace host

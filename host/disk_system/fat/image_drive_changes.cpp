// The image drive's changes: files made and emptied, folders made and
// removed, entries deleted, renamed, replaced and given attributes, the
// volume label. Each checks first that the image may be written (19), that
// no handle holds an entry it would move or delete (5), and that no chain
// it would free is damaged (23), and then writes in the order fat_volume.h
// gives.
#include <ctime>

#include "host/disk_system/fat/fat_file.h"
#include "host/disk_system/fat/folder_writes.h"
#include "host/disk_system/fat/image_drive.h"
#include "host/disk_system/fat/long_names.h"
#include "host/machine/memory_arena.h"

namespace host {

namespace {

// Failures returned as plain numbers beside the dos_error names; every method here reports trouble
// as such a code, 0 meaning done.
constexpr std::uint16_t damaged_data = 23, write_fault = 29, no_room = 82;
// The attribute bits a caller may choose. Masking with this keeps the folder and volume bits out
// of a file's entry, where they would change what kind of entry it is.
constexpr std::uint8_t settable =
    dos_attribute::read_only | dos_attribute::hidden | dos_attribute::system | dos_attribute::archive;

// One reading of the clock serves the written and created stamps, and the access date is taken
// from it, so the three agree. Cluster and size are left for the caller to fill in.
directory_entry new_entry(const std::string& dos_name, std::uint8_t attributes) {
    directory_entry e;
    e.short_name = short_name_bytes(dos_name);
    e.attributes = attributes;
    e.written = e.created = dos_stamp_of(std::time(nullptr));
    e.accessed_date = e.written.date;
    return e;
}

bool is_folder(const folder_item& i) { return i.entry.attributes & dos_attribute::folder; }

}  // namespace

// With an empty host name form_of asks for neither a long name nor case bits, so the entry carries
// the DOS name alone.
dos_result<std::unique_ptr<drive_file>> image_drive::create(const dos_path& path, std::uint8_t attributes) {
    return create_file(path, {}, attributes);
}

dos_result<std::unique_ptr<drive_file>> image_drive::create_named(const dos_path& path, const std::string& host_name,
                                                                  std::uint8_t attributes) {
    return create_file(path, host_name, attributes);
}

std::uint16_t image_drive::make_folder(const dos_path& path) { return make_folder_as(path, {}); }

std::uint16_t image_drive::make_folder_named(const dos_path& path, const std::string& host_name) {
    return make_folder_as(path, host_name);
}

// Serves both ways of creating. A name already there keeps its entry and loses its contents; a new
// name gets a run of records in the parent folder. Both paths end in a handle on the short entry's
// slot.
dos_result<std::unique_ptr<drive_file>> image_drive::create_file(const dos_path& path, const std::string& host_name,
                                                                 std::uint8_t attributes) {
    using result = dos_result<std::unique_ptr<drive_file>>;
    if (!volume_->writable()) return result::failure(dos_error::write_protected);
    auto l = locate(path);
    if (!l.ok()) return result::failure(l.error);
    fat_folder& parent = l.value.parent;
    // Archive is set whatever was asked: a request for hidden alone (02h) gives 22h.
    const std::uint8_t bits = std::uint8_t((attributes & settable) | dos_attribute::archive);
    if (const folder_item* old = l.value.item()) {
        // An existing file is emptied: its entry first, then its clusters.
        if (is_folder(*old) || (old->entry.attributes & dos_attribute::read_only))
            return result::failure(dos_error::access_denied);
        // An open file is known by the byte offset of its short entry in the image, so the slot is
        // turned into an offset before asking.
        if (volume_->is_open(parent.offset_of(volume_->layout(), old->slot)))
            return result::failure(dos_error::access_denied);
        std::uint32_t first = old->entry.first_cluster;
        cluster_chain chain;
        // First cluster 0 means an empty file, with no chain to walk. The walk comes before any
        // write, so a damaged chain is refused while the image is still unchanged; freeing one
        // could free clusters that belong to another file.
        if (first) {
            chain = volume_->table().chain(first);
            if (!chain.damage.empty() || !volume_->damage_of(first).empty()) return result::failure(damaged_data);
        }
        // Starting from a copy keeps the short name and creation stamp of the old entry; only the
        // contents, attributes and written stamp change.
        directory_entry e = old->entry;
        e.first_cluster = 0, e.size = 0, e.attributes = bits;
        e.written = dos_stamp_of(std::time(nullptr));
        // If the work stops after this write, the old clusters are merely left unused. Freed
        // first, they could be given to another file while this entry still led to them.
        if (std::uint16_t error = rewrite_entry(*volume_, parent, *old, e)) return result::failure(error);
        if (!chain.clusters.empty()) {
            volume_->table().release(chain.clusters);
            if (!volume_->write_fat()) return result::failure(write_fault);
        }
        // The item found by locate still has the old cluster and size, so the handle is made from
        // a copy that holds the emptied entry.
        folder_item emptied = *old;
        emptied.entry = e;
        return handle_on(parent, emptied, true, true);
    }
    directory_entry e = new_entry(l.value.name, bits);
    name_form form = form_of(host_name, l.value.name);
    // A long name already present in the folder is not given a second time, since two entries
    // would then answer to it; the new file goes by its DOS name only.
    bool long_name = form.needs_long_name && !parent.has_long_name(host_name);
    if (!form.needs_long_name) e.case_bits = form.case_bits;
    std::vector<entry_record> records = records_for(e, long_name ? host_name : std::string());
    // The long-name pieces must stand directly before their short entry, so room is asked for the
    // whole set as one run of slots.
    auto first = make_room(*volume_, parent, records.size());
    if (!first.ok()) return result::failure(first.error);
    if (std::uint16_t error = write_records(*volume_, parent, first.value, records)) return result::failure(error);
    folder_item made;
    made.entry = e;
    made.first_slot = first.value;
    // The short entry is the last record of the run: three records from slot 10 put it in slot 12,
    // with its long-name pieces in 10 and 11.
    made.slot = first.value + records.size() - 1;
    return handle_on(parent, made, true, true);
}

// Makes a file that has contents but no folder entry yet. The path is looked up now so that a bad
// one fails early, but the result is not kept: place_aside looks it up again, as the folder may
// have changed by then.
dos_result<std::unique_ptr<drive_file>> image_drive::create_aside(const dos_path& path, const std::string& host_name,
                                                                  std::uint8_t attributes) {
    using result = dos_result<std::unique_ptr<drive_file>>;
    if (!volume_->writable()) return result::failure(dos_error::write_protected);
    if (attributes & (dos_attribute::volume | dos_attribute::folder)) return result::failure(dos_error::access_denied);
    auto l = locate(path);
    if (!l.ok()) return result::failure(l.error);
    auto e = std::make_shared<open_entry>();
    e->aside = true;
    // With no entry in a folder there is no offset to know the file by, so a key from the volume
    // stands in until place_aside sets the real one.
    e->entry_offset = volume_->next_aside_key();
    e->attributes = std::uint8_t((attributes & settable) | dos_attribute::archive);
    e->written = dos_stamp_of(std::time(nullptr));
    // The placing works on the volume the file was made on, whatever
    // becomes of this drive meanwhile.
    std::shared_ptr<fat_volume> volume = volume_;
    // Path and host name are captured by value because the call comes after this method has
    // returned. The file is passed in as an argument; capturing the shared pointer would make the
    // entry own itself and never be freed.
    e->place = [volume, path, host_name](open_entry& file, bool replace, std::uint8_t bits) {
        return image_drive(volume).place_aside(path, host_name, file, replace, bits);
    };
    // This must come before the next line, which moves the pointer away and leaves e empty.
    volume_->remember(e);
    return std::unique_ptr<drive_file>(new fat_file(volume_, std::move(e), true, true));
}

// Gives a file made by create_aside its name, either by taking over an existing entry or by
// writing a new one. Until an entry has been written, each failure leaves through gone.
std::uint16_t image_drive::place_aside(const dos_path& path, const std::string& host_name, open_entry& e, bool replace,
                                       std::uint8_t attributes) {
    // Gives the file up: its clusters go back to the table and it is left empty and no longer
    // aside. The error passes through, so a failing step can return in one line.
    auto gone = [&](std::uint16_t error) {
        volume_->table().release(e.clusters);
        volume_->write_fat();
        e.clusters.clear(), e.first_cluster = 0, e.size = 0;
        e.aside = false, e.place = nullptr;
        return error;
    };
    if (!volume_->writable()) return gone(dos_error::write_protected);
    auto l = locate(path);
    if (!l.ok()) return gone(l.error);
    fat_folder& parent = l.value.parent;
    const std::uint8_t bits = std::uint8_t((attributes & settable) | dos_attribute::archive);
    if (const folder_item* old = l.value.item()) {
        // The old name's entry takes the new chain in one write; then the
        // old chain is freed.
        if (!replace || is_folder(*old) || (old->entry.attributes & dos_attribute::read_only))
            return gone(dos_error::access_denied);
        const std::uint64_t at = parent.offset_of(volume_->layout(), old->slot);
        if (volume_->is_open(at)) return gone(dos_error::access_denied);
        cluster_chain old_chain;
        if (std::uint32_t first = old->entry.first_cluster) {
            old_chain = volume_->table().chain(first);
            if (!old_chain.damage.empty() || !volume_->damage_of(first).empty()) return gone(damaged_data);
        }
        // The old entry keeps its short name and creation stamp and takes cluster, size and
        // written stamp from the new file. As they change together, the name leads to the whole
        // old contents or the whole new ones.
        directory_entry d = old->entry;
        d.first_cluster = e.first_cluster, d.size = e.size, d.written = e.written, d.attributes = bits;
        d.accessed_date = d.written.date;
        if (std::uint16_t error = rewrite_entry(*volume_, parent, *old, d)) return gone(error);
        // The file is now known by its real entry offset, so later is_open and opened checks on
        // this name can find it.
        e.entry_offset = at;
        e.aside = false, e.attributes = bits;
        if (old_chain.clusters.empty()) return 0;
        // The entry on the image owns the new chain by now, so a failure from here on is returned
        // directly. Going through gone would free clusters that the name leads to.
        volume_->table().release(old_chain.clusters);
        return volume_->write_fat() ? 0 : write_fault;
    }
    directory_entry d = new_entry(l.value.name, bits);
    // The written stamp is the file's own, not the moment of placing; only the creation stamp from
    // new_entry is that moment.
    d.first_cluster = e.first_cluster, d.size = e.size, d.written = e.written, d.accessed_date = e.written.date;
    name_form form = form_of(host_name, l.value.name);
    bool long_name = form.needs_long_name && !parent.has_long_name(host_name);
    if (!form.needs_long_name) d.case_bits = form.case_bits;
    std::vector<entry_record> records = records_for(d, long_name ? host_name : std::string());
    auto first = make_room(*volume_, parent, records.size());
    if (!first.ok()) return gone(first.error);
    if (std::uint16_t error = write_records(*volume_, parent, first.value, records)) return gone(error);
    // The offset wanted is that of the short entry, the last record of the run, not of the first
    // long-name piece.
    e.entry_offset = parent.offset_of(volume_->layout(), first.value + records.size() - 1);
    e.aside = false, e.attributes = bits;
    return 0;
}

// The records in the parent are written last, after the folder's own cluster and the FAT. A stop
// before then can cost a cluster, but no name ever leads to a folder that has not been filled in.
std::uint16_t image_drive::make_folder_as(const dos_path& path, const std::string& host_name) {
    if (!volume_->writable()) return dos_error::write_protected;
    auto l = locate(path);
    if (!l.ok()) return l.error;
    if (l.value.item()) return dos_error::access_denied;
    fat_folder& parent = l.value.parent;
    directory_entry e = new_entry(l.value.name, dos_attribute::folder);
    name_form form = form_of(host_name, l.value.name);
    bool long_name = form.needs_long_name && !parent.has_long_name(host_name);
    if (!form.needs_long_name) e.case_bits = form.case_bits;
    // The parent's room first: lengthening it may take a cluster too.
    std::vector<entry_record> records = records_for(e, long_name ? host_name : std::string());
    auto first = make_room(*volume_, parent, records.size());
    if (!first.ok()) return first.error;
    // Searched for only after make_room, because the cluster is not linked until further down and
    // lengthening the parent could otherwise take the same one.
    std::vector<std::uint32_t> cluster = volume_->table().find_free(1);
    if (cluster.empty()) return no_room;
    const fat_layout& layout = volume_->layout();
    // The new folder's cluster: zeroed, with "." and "..", then linked.
    std::vector<std::uint8_t> bytes(layout.cluster_bytes(), 0);
    // Both copies take the folder attribute and the stamps of the new entry; name, cluster and
    // case bits are set apart below.
    directory_entry dot = e, dot_dot = e;
    dot.short_name = short_name_bytes("."), dot.first_cluster = cluster[0], dot.case_bits = 0;
    dot_dot.short_name = short_name_bytes(".."), dot_dot.case_bits = 0;
    // FAT writes the root as cluster 0 in "..", even on a volume where the root has a cluster
    // number of its own.
    dot_dot.first_cluster = parent.root ? 0 : parent.first_cluster;
    encode_entry(dot, &bytes[0]);
    encode_entry(dot_dot, &bytes[entry_bytes]);
    if (!volume_->write(layout.cluster_offset(cluster[0]), bytes.data(), bytes.size())) return write_fault;
    volume_->table().link(0, cluster);
    if (!volume_->write_fat()) return write_fault;
    e.first_cluster = cluster[0];
    // The records were built before the cluster was known. Only the short one, at the back, holds
    // it; the long-name pieces depend on the short name alone and stay as they are. The count is
    // unchanged, so the room found still fits.
    records.back() = records_for(e, {}).back();
    return write_records(*volume_, parent, first.value, records);
}

// The checks run from name to kind to open handles to chain, and all come before the first write,
// so a refusal leaves the image as it was.
std::uint16_t image_drive::remove_file(const dos_path& path) {
    if (!volume_->writable()) return dos_error::write_protected;
    auto l = locate(path);
    if (!l.ok()) return l.error;
    const folder_item* item = l.value.item();
    if (!item) return dos_error::file_not_found;
    if (is_folder(*item) || (item->entry.attributes & dos_attribute::read_only)) return dos_error::access_denied;
    if (volume_->is_open(l.value.parent.offset_of(volume_->layout(), item->slot))) return dos_error::access_denied;
    std::uint32_t first = item->entry.first_cluster;
    cluster_chain chain;
    if (first) {
        chain = volume_->table().chain(first);
        if (!chain.damage.empty() || !volume_->damage_of(first).empty()) return damaged_data;
    }
    // The entry goes before its clusters are freed, so no entry leads to a free cluster if the
    // work stops between the two.
    if (std::uint16_t error = delete_item(*volume_, l.value.parent, *item)) return error;
    // An empty file had no chain, so the FAT has not changed and need not be written.
    if (chain.clusters.empty()) return 0;
    volume_->table().release(chain.clusters);
    return volume_->write_fat() ? 0 : write_fault;
}

std::uint16_t image_drive::remove_folder(const dos_path& path) {
    if (!volume_->writable()) return dos_error::write_protected;
    auto l = locate(path);
    if (!l.ok()) return l.error;
    const folder_item* item = l.value.item();
    if (!item || !is_folder(*item)) return dos_error::path_not_found;
    std::uint32_t first = item->entry.first_cluster;
    // Cluster 0 is no folder's own chain; in a ".." entry it stands for the root, which must not
    // be read and freed as a subfolder.
    if (!first) return dos_error::access_denied;
    fat_folder inside = read_folder(*volume_, first);
    if (!inside.damage.empty()) return damaged_data;
    // Every folder but the root holds "." and "..", so these two do not count; anything else means
    // the folder is not empty.
    for (const folder_item& i : inside.items)
        if (i.entry.name() != "." && i.entry.name() != "..") return dos_error::access_denied;
    if (std::uint16_t error = delete_item(*volume_, l.value.parent, *item)) return error;
    // Reading the folder has already gathered its clusters and found them undamaged, so the chain
    // is not walked a second time.
    volume_->table().release(inside.clusters);
    return volume_->write_fat() ? 0 : write_fault;
}

// Within one folder the short entry is changed where it stands; into another folder it is deleted
// and written anew. The file's clusters are not touched either way, and the new name has no long
// form.
std::uint16_t image_drive::rename(const dos_path& from, const dos_path& to) {
    if (!volume_->writable()) return dos_error::write_protected;
    auto source = locate(from);
    if (!source.ok()) return source.error;
    const folder_item* item = source.value.item();
    if (!item) return dos_error::file_not_found;
    auto target = locate(to);
    if (!target.ok()) return target.error;
    // A name in use is refused, and that includes renaming an entry to the DOS name it already
    // has.
    if (target.value.item()) return dos_error::access_denied;
    fat_folder& here = source.value.parent;
    if (volume_->is_open(here.offset_of(volume_->layout(), item->slot))) return dos_error::access_denied;
    bool same_folder = here.root == target.value.parent.root && here.first_cluster == target.value.parent.first_cluster;
    // A folder's own ".." entry names its parent's cluster, so moving the folder would leave it
    // pointing at the old parent.
    if (!same_folder && is_folder(*item)) return dos_error::access_denied;
    directory_entry e = item->entry;
    e.short_name = short_name_bytes(target.value.name);
    // The case bits described the old name and would show parts of the new one in lower case.
    e.case_bits = 0;
    if (same_folder) {
        // The old long name goes first, then the short entry changes in place.
        folder_item without_long_name = *item;
        without_long_name.first_slot = item->slot;
        for (std::size_t n = item->first_slot; n < item->slot; ++n) {
            folder_item piece = *item;
            // Making both slots equal narrows the copy to one record, so delete_item removes that
            // piece only. With first_slot 4 and slot 6, slots 4 and 5 are deleted and 6 is left to
            // be rewritten.
            piece.slot = n, piece.first_slot = n;
            if (std::uint16_t error = delete_item(*volume_, here, piece)) return error;
        }
        return rewrite_entry(*volume_, here, without_long_name, e);
    }
    // Into another folder: room there first, then the old entry goes and
    // the new one comes, so no moment has two entries on one chain.
    fat_folder& there = target.value.parent;
    std::vector<entry_record> records = records_for(e, {});
    // If the other folder has no room, the method returns here with the old entry still in place.
    auto first = make_room(*volume_, there, records.size());
    if (!first.ok()) return first.error;
    if (std::uint16_t error = delete_item(*volume_, here, *item)) return error;
    return write_records(*volume_, there, first.value, records);
}

// The old name gets the contents, written stamp and attributes of the replacement, whose own name
// disappears. A read-only file may serve as the replacement but may not be replaced.
std::uint16_t image_drive::replace_file(const dos_path& replacement, const dos_path& replaced) {
    if (!volume_->writable()) return dos_error::write_protected;
    auto fresh = locate(replacement);
    if (!fresh.ok()) return fresh.error;
    auto old = locate(replaced);
    if (!old.ok()) return old.error;
    const folder_item* fresh_item = fresh.value.item();
    const folder_item* old_item = old.value.item();
    if (!fresh_item || !old_item) return dos_error::file_not_found;
    if (is_folder(*fresh_item) || is_folder(*old_item) || (old_item->entry.attributes & dos_attribute::read_only))
        return dos_error::access_denied;
    const fat_layout& layout = volume_->layout();
    std::uint64_t fresh_at = fresh.value.parent.offset_of(layout, fresh_item->slot);
    std::uint64_t old_at = old.value.parent.offset_of(layout, old_item->slot);
    // Equal offsets mean both paths lead to one entry, which would otherwise be deleted and its
    // own chain then freed.
    if (fresh_at == old_at || volume_->is_open(fresh_at) || volume_->is_open(old_at)) return dos_error::access_denied;
    std::uint32_t old_first = old_item->entry.first_cluster;
    cluster_chain old_chain;
    if (old_first) {
        old_chain = volume_->table().chain(old_first);
        if (!old_chain.damage.empty() || !volume_->damage_of(old_first).empty()) return damaged_data;
    }
    // The new file's entry goes, its chain taken over by the old name's
    // entry; only then is the old chain freed.
    directory_entry e = old_item->entry;
    e.first_cluster = fresh_item->entry.first_cluster;
    e.size = fresh_item->entry.size;
    e.written = fresh_item->entry.written;
    e.attributes = fresh_item->entry.attributes;
    if (std::uint16_t error = delete_item(*volume_, fresh.value.parent, *fresh_item)) return error;
    if (std::uint16_t error = rewrite_entry(*volume_, old.value.parent, *old_item, e)) return error;
    if (old_chain.clusters.empty()) return 0;
    volume_->table().release(old_chain.clusters);
    return volume_->write_fat() ? 0 : write_fault;
}

std::uint16_t image_drive::set_attributes(const dos_path& path, std::uint8_t attributes) {
    if (!volume_->writable()) return dos_error::write_protected;
    if (attributes & (dos_attribute::volume | dos_attribute::folder)) return dos_error::access_denied;
    auto l = locate(path);
    if (!l.ok()) return l.error;
    const folder_item* item = l.value.item();
    if (!item) return dos_error::file_not_found;
    directory_entry e = item->entry;
    // Whether the entry is a folder comes from the entry, the rest from the caller: a folder (10h)
    // asked to be hidden (02h) becomes 12h. Archive is not forced here, so a caller can clear it.
    e.attributes = std::uint8_t((e.attributes & dos_attribute::folder) | (attributes & settable));
    // An open file carries its own copy of the attributes, which has to follow the entry's.
    if (auto open = volume_->opened(l.value.parent.offset_of(volume_->layout(), item->slot)))
        open->attributes = e.attributes;
    return rewrite_entry(*volume_, l.value.parent, *item, e);
}

// The label is kept in two places, a volume entry in the root and the boot sector. The entry is
// handled first, and the boot sector is written only if that succeeded.
std::uint16_t image_drive::set_own_label(const std::string& label) {
    if (!volume_->writable()) return dos_error::write_protected;
    fat_folder root = read_root(*volume_);
    if (!root.damage.empty()) return damaged_data;
    std::string padded = label.substr(0, 11);
    // The field is 11 bytes filled with spaces: "DATA" gets seven of them, and a longer label is
    // cut at 11.
    padded.resize(11, ' ');
    directory_entry e = new_entry("", dos_attribute::volume);
    // Copied over the whole name field, because a label is not split into base and extension as a
    // file name is; the empty name passed above is only a filler.
    std::copy(padded.begin(), padded.end(), e.short_name.begin());
    std::uint16_t error = 0;
    // An empty label deletes an existing entry and a non-empty one rewrites it. With no entry yet,
    // a non-empty label takes one new slot, and an empty one leaves the root alone.
    if (root.label) {
        error =
            label.empty() ? delete_item(*volume_, root, *root.label) : rewrite_entry(*volume_, root, *root.label, e);
    } else if (!label.empty()) {
        auto first = make_room(*volume_, root, 1);
        if (!first.ok()) return first.error;
        error = write_records(*volume_, root, first.value, records_for(e, {}));
    }
    if (error) return error;
    return volume_->write_boot_label(label) ? 0 : write_fault;
}

}  // namespace host

/*
 * Edits a folder's slots in the image and in the bytes held by fat_folder, the image first, so a
 * failed write leaves that slot's bytes in memory as they were. A new entry takes records_for,
 * then make_room for that many slots, then write_records at the slot returned. The parsed items
 * are not rebuilt, and the clusters of a deleted entry are not freed here.
 */
#include "host/disk_system/fat/folder_writes.h"

#include "host/disk_system/fat/long_names.h"
#include "host/machine/memory_arena.h"

namespace host {

namespace {

constexpr std::uint16_t folder_full = 82, write_fault = 29;

// Slots from end_slot on are free whatever bytes they hold; before it, only deleted ones are.
bool slot_free(const fat_folder& f, std::size_t n) {
    return n >= f.end_slot || f.bytes[n * entry_bytes] == deleted_entry;
}

}  // namespace

dos_result<std::size_t> make_room(fat_volume& v, fat_folder& f, std::size_t count) {
    using result = dos_result<std::size_t>;
    std::size_t run = 0;
    for (std::size_t n = 0; n < f.slot_count(); ++n) {
        run = slot_free(f, n) ? run + 1 : 0;
        if (run == count) return n + 1 - count;
    }
    // A folder of clusters grows by one cluster at a time, zeroed before
    // it is linked, so it reads as the folder's unused end.
    const fat_layout& l = v.layout();
    if (f.clusters.empty()) return result::failure(folder_full);
    const std::size_t per_cluster = l.cluster_bytes() / entry_bytes;
    // Free slots at the folder's end count toward the run. With 16 slots, the last 2 free and 3
    // wanted, first is 14; a cluster of 16 more slots makes room, and 14 is returned.
    std::size_t first = f.slot_count() - run;
    while (f.slot_count() - first < count) {
        if (f.slot_count() + per_cluster > most_folder_slots) return result::failure(folder_full);
        std::vector<std::uint32_t> added = v.table().find_free(1);
        if (added.empty()) return result::failure(folder_full);
        if (!v.zero(l.cluster_offset(added[0]), l.cluster_bytes())) return result::failure(write_fault);
        v.table().link(f.clusters.back(), added);
        if (!v.write_fat()) return result::failure(write_fault);
        f.clusters.push_back(added[0]);
        f.bytes.resize(f.bytes.size() + l.cluster_bytes(), 0);
    }
    return first;
}

std::uint16_t write_records(fat_volume& v, fat_folder& f, std::size_t first, const std::vector<entry_record>& records) {
    const fat_layout& l = v.layout();
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::size_t n = first + i;
        if (!v.write(f.offset_of(l, n), records[i].data(), entry_bytes)) return write_fault;
        std::copy(records[i].begin(), records[i].end(), f.bytes.begin() + std::ptrdiff_t(n * entry_bytes));
    }
    // Slots never used before: the one after them must still end the folder.
    std::size_t after = first + records.size();
    // With end_slot 5 and 3 records written from slot 5, slot 8 becomes the end. Leftover bytes
    // there would read as an entry, so it gets the end mark; a folder filled to its last slot
    // needs none.
    if (after > f.end_slot) {
        if (after < f.slot_count() && f.bytes[after * entry_bytes] != end_of_folder) {
            std::uint8_t end = end_of_folder;
            if (!v.write(f.offset_of(l, after), &end, 1)) return write_fault;
            f.bytes[after * entry_bytes] = end;
        }
        f.end_slot = after;
    }
    return 0;
}

std::vector<entry_record> records_for(const directory_entry& e, const std::string& long_name) {
    std::vector<entry_record> records;
    // When no pieces can be made of the long name, the short entry goes in alone, without an
    // error.
    if (!long_name.empty())
        if (auto pieces = long_name_entries(long_name, e.short_name.data())) records = std::move(*pieces);
    entry_record short_entry;
    encode_entry(e, short_entry.data());
    records.push_back(short_entry);
    return records;
}

std::uint16_t delete_item(fat_volume& v, fat_folder& f, const folder_item& item) {
    const fat_layout& l = v.layout();
    // Unlike an end mark, this one leaves later slots part of the folder. With pieces in slots 4
    // and 5 and the short entry in 6, the order is 6, 4, 5.
    std::uint8_t mark = deleted_entry;
    if (!v.write(f.offset_of(l, item.slot), &mark, 1)) return write_fault;
    f.bytes[item.slot * entry_bytes] = mark;
    for (std::size_t n = item.first_slot; n < item.slot; ++n) {
        if (!v.write(f.offset_of(l, n), &mark, 1)) return write_fault;
        f.bytes[n * entry_bytes] = mark;
    }
    return 0;
}

std::uint16_t rewrite_entry(fat_volume& v, fat_folder& f, const folder_item& item, const directory_entry& e) {
    entry_record r;
    encode_entry(e, r.data());
    if (!v.write(f.offset_of(v.layout(), item.slot), r.data(), entry_bytes)) return write_fault;
    std::copy(r.begin(), r.end(), f.bytes.begin() + std::ptrdiff_t(item.slot * entry_bytes));
    return 0;
}

}  // namespace host

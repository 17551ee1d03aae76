// Drive and folder functions: 0Eh, 19h, 36h, 39h-3Bh, 41h, 43h, 47h, 56h.
#include "host/disk_system/disk_geometry.h"
#include "host/disk_system/dos_state.h"

namespace host {

namespace {

constexpr std::size_t longest_folder = 63;  // what 47h's 64-byte buffer holds

// A drive that is not mapped leaves the current one as it was, and the caller gets the same answer
// in AL either way.
void set_drive(dos_state& s, registers& r) {  // 0Eh
    if (s.disk(r.dl())) s.current = r.dl();
    r.set_al(drive_count);  // DOS reports the number of drive letters, mapped or not
}

// Counts from 0, unlike the DL of 36h and 47h: C: is 2 here and 3 there.
void get_drive(dos_state& s, registers& r) {  // 19h
    r.set_al(std::uint8_t(s.current));
}

void disk_space(dos_state& s, registers& r) {  // 36h: DL 0 = current, 1 = A:
    int number = r.dl() == 0 ? s.current : r.dl() - 1;
    drive* d = s.disk(number);
    // An unmapped drive becomes a failed result here, so both kinds of failure leave through the
    // AX = FFFFh answer below, which does not go through the usual error return.
    auto g = d ? d->space() : dos_result<disk_geometry>::failure(dos_error::invalid_drive);
    if (!g.ok()) {
        r.ax = 0xFFFF;
        return;
    }
    r.ax = g.value.sectors_per_cluster;
    r.bx = g.value.free_clusters;
    r.cx = g.value.bytes_per_sector;
    r.dx = g.value.total_clusters;
}

void make_folder(dos_state& s, registers& r) {  // 39h
    auto p = s.resolve(make_far(r.ds, r.dx), path_use::folder);
    if (!p.ok()) return r.fail(p.error);
    // The disk's changing calls return 0 for success, otherwise the DOS error to hand on.
    if (std::uint16_t e = p.value.disk->make_folder(p.value.where.parts)) return r.fail(e);
    r.succeed();
}

void remove_folder(dos_state& s, registers& r) {  // 3Ah
    auto p = s.resolve(make_far(r.ds, r.dx), path_use::folder);
    if (!p.ok()) return r.fail(p.error);
    const dos_path& gone = p.value.where.parts;
    const dos_path& current = s.folders[std::size_t(p.value.where.drive)];
    // Refuses the current folder of the path's own drive and the folders above it. With A\B
    // current, removing A or A\B is refused, while A\B\C goes on to the disk. The size test comes
    // first because std::equal would otherwise read past the end of a shorter current folder.
    if (!gone.empty() && current.size() >= gone.size() && std::equal(gone.begin(), gone.end(), current.begin()))
        return r.fail(dos_error::current_directory);
    if (std::uint16_t e = p.value.disk->remove_folder(gone)) return r.fail(e);
    r.succeed();
}

// Sets the folder of the drive named in the path and does not switch the current drive. The folder
// is stored last, so a failed call keeps the old one.
void change_folder(dos_state& s, registers& r) {  // 3Bh
    auto p = s.resolve(make_far(r.ds, r.dx), path_use::folder);
    if (!p.ok()) return r.fail(p.error);
    dos_path& parts = p.value.where.parts;
    // Refused here so that 47h can later return the text with its closing NUL in 64 bytes.
    if (joined(parts).size() > longest_folder) return r.fail(dos_error::path_not_found);
    auto e = p.value.disk->entry(parts);
    // Access denied is passed on as it is; other lookup errors become path not found, as does a
    // path that names a file.
    if (!e.ok() && e.error != dos_error::access_denied) return r.fail(dos_error::path_not_found);
    if (!e.ok()) return r.fail(e.error);
    if (!(e.value.attributes & dos_attribute::folder)) return r.fail(dos_error::path_not_found);
    s.folders[std::size_t(p.value.where.drive)] = std::move(parts);
    r.succeed();
}

void delete_file(dos_state& s, registers& r) {  // 41h
    auto p = s.resolve(make_far(r.ds, r.dx), path_use::file);
    if (!p.ok()) return r.fail(p.error);
    if (std::uint16_t e = p.value.disk->remove_file(p.value.where.parts)) return r.fail(e);
    r.succeed();
}

void attributes(dos_state& s, registers& r) {  // 4300h read, 4301h set
    if (r.al() > 1) return r.fail(dos_error::invalid_function);
    auto p = s.resolve(make_far(r.ds, r.dx), path_use::file);
    if (!p.ok()) return r.fail(p.error);
    if (r.al() == 1) {
        // Only CL is used as the new attributes.
        if (std::uint16_t e = p.value.disk->set_attributes(p.value.where.parts, std::uint8_t(r.cx))) return r.fail(e);
        return r.succeed();
    }
    auto e = p.value.disk->entry(p.value.where.parts);
    if (!e.ok()) return r.fail(e.error);
    r.cx = e.value.attributes;
    r.ax = r.cx;
    r.succeed();
}

void current_folder(dos_state& s, registers& r) {  // 47h: DL 0 = current, 1 = A:
    int number = r.dl() == 0 ? s.current : r.dl() - 1;
    // Must come before the folder list is indexed: DL may be as high as 255, which gives 254.
    if (!s.disk(number)) return r.fail(dos_error::invalid_drive);
    std::string text = joined(s.folders[std::size_t(number)]);
    if (!s.m.memory.write_string(make_far(r.ds, r.si), text)) return r.fail(dos_error::access_denied);
    r.ax = 0x0100;
    r.succeed();
}

void rename_entry(dos_state& s, registers& r) {  // 56h: DS:DX old, ES:DI new
    auto from = s.resolve(make_far(r.ds, r.dx), path_use::file);
    if (!from.ok()) return r.fail(from.error);
    auto to = s.resolve(make_far(r.es, r.di), path_use::file);
    if (!to.ok()) return r.fail(to.error);
    // Compares the drive objects, as the rename is carried out by a single disk that gets both
    // paths.
    if (from.value.disk != to.value.disk) return r.fail(dos_error::not_same_device);
    if (std::uint16_t e = from.value.disk->rename(from.value.where.parts, to.value.where.parts)) return r.fail(e);
    r.succeed();
}

}  // namespace

// The index is the DOS function number; a handler with subfunctions, such as 43h, checks AL
// itself.
void add_folder_functions(dos_table& t) {
    t[0x0E] = set_drive;
    t[0x19] = get_drive;
    t[0x36] = disk_space;
    t[0x39] = make_folder;
    t[0x3A] = remove_folder;
    t[0x3B] = change_folder;
    t[0x41] = delete_file;
    t[0x43] = attributes;
    t[0x47] = current_folder;
    t[0x56] = rename_entry;
}

}  // namespace host

// Directory searches: 4Eh/4Fh with the find area, E3h to count the rest of
// such a search, E4h to check a folder before searching it, 11h/12h with file control blocks (the way DOS programs read
// a volume label).
//
// Find area: bytes 0-20 are the search state (0 drive + 1, 1-11 pattern,
// 12 attribute mask, 13-16 the search's number), 21 attribute, 22-23 time,
// 24-25 date, 26-29 size, 30-42 the name, NUL-terminated. A mask with 80h,
// of this DOS's own, asks for byte 43 as well: the host_kind of the entry
// (a link, one leading nowhere, a pipe or device), for a program that walks
// trees; the area is then 44 bytes.
#include "host/disk_system/dos_names.h"
#include "host/disk_system/dos_state.h"

namespace host {

namespace {

constexpr std::uint8_t listed_on_request = dos_attribute::hidden | dos_attribute::system | dos_attribute::folder;

// As DOS: ordinary files always; hidden, system and folders only when the mask
// asks for them. A mask of exactly 08h asks for the volume label alone.
dos_result<std::vector<dos_entry>> matches(dos_state& s, int drive_number, const dos_path& folder,
                                           const std::string& padded_pattern, std::uint8_t mask) {
    using result = dos_result<std::vector<dos_entry>>;
    std::vector<dos_entry> found;
    if (mask == dos_attribute::volume) {
        const std::string& label = s.drives[std::size_t(drive_number)].label;
        std::string padded = label + std::string(11 - label.size(), ' ');
        if (!label.empty() && dos_names::padded_match(padded_pattern, padded)) {
            dos_entry e;
            e.name = padded;
            e.attributes = dos_attribute::volume;
            found.push_back(e);
        }
        return found;
    }
    auto wanted = [&](const dos_entry& e) { return !(e.attributes & listed_on_request & ~mask); };
    // A name without wildcards is looked up alone, not found in the listing.
    if (std::string name = dos_names::name_of_padded(padded_pattern);
        padded_pattern.find('?') == std::string::npos && name != "." && name != ".." && dos_names::is_valid_83(name) &&
        dos_names::padded_form(name) == padded_pattern) {
        auto named = s.disk(drive_number)->entry_named(folder, name);
        if (!named.ok()) return result::failure(named.error);
        if (named.value && wanted(*named.value)) found.push_back(std::move(*named.value));
        return found;
    }
    auto listed = s.disk(drive_number)->list(folder);
    if (!listed.ok()) return result::failure(listed.error);
    bool every_name = padded_pattern.find_first_not_of('?') == std::string::npos;
    found.reserve(listed.value.size());
    for (auto& e : listed.value) {
        if (!wanted(e)) continue;
        if (every_name || dos_names::padded_match(padded_pattern, dos_names::padded_form(e.name)))
            found.push_back(std::move(e));
    }
    return found;
}

constexpr std::uint8_t host_kinds = 0x80;

void write_found(dos_state& s, far_address area, const dos_entry& e, std::uint8_t mask) {
    // Bytes 21 to 42 in one write: attribute, time, date, size, the name.
    std::uint8_t bytes[22] = {};
    bytes[0] = e.attributes;
    bytes[1] = std::uint8_t(e.stamp.time);
    bytes[2] = std::uint8_t(e.stamp.time >> 8);
    bytes[3] = std::uint8_t(e.stamp.date);
    bytes[4] = std::uint8_t(e.stamp.date >> 8);
    for (int i = 0; i < 4; ++i) bytes[5 + i] = std::uint8_t(e.size >> (8 * i));
    if (e.attributes & dos_attribute::volume)
        dos_names::name_of_padded(e.name).copy(reinterpret_cast<char*>(bytes + 9), 12);
    else
        e.name.copy(reinterpret_cast<char*>(bytes + 9), 12);
    s.m.memory.write_block(area + 21, bytes, sizeof bytes);
    if ((mask & host_kinds) && s.m.memory.pointer(area, 44)) s.m.memory.write8(area + 43, std::uint8_t(e.kind));
}

void find_first(dos_state& s, registers& r) {  // 4Eh
    far_address area = s.transfer_area();
    if (!s.m.memory.pointer(area, 43)) return r.fail(dos_error::access_denied);
    auto p = s.resolve(make_far(r.ds, r.dx), path_use::pattern);
    if (!p.ok()) return r.fail(p.error);
    dos_path folder = p.value.where.parts;
    if (folder.empty()) return r.fail(dos_error::path_not_found);
    std::string pattern = dos_names::padded_pattern(folder.back());
    folder.pop_back();
    std::uint8_t mask = std::uint8_t(r.cx);
    auto found = matches(s, p.value.where.drive, folder, pattern, mask);
    if (!found.ok()) return r.fail(found.error);

    auto& mem = s.m.memory;
    std::uint8_t state[21] = {};
    state[0] = std::uint8_t(p.value.where.drive + 1);
    pattern.copy(reinterpret_cast<char*>(state + 1), 11);
    state[12] = mask;
    mem.write_block(area, state, sizeof state);
    if (found.value.empty()) return r.fail(dos_error::no_more_files);
    // The search keeps every match and hands out the first at once.
    std::uint32_t number = s.searches.start(linear_of(area), std::move(found.value));
    mem.write32(area + 13, number);
    write_found(s, area, *s.searches.next(number), mask);
    r.ax = 0;
    r.succeed();
}

void find_next(dos_state& s, registers& r) {  // 4Fh
    far_address area = s.transfer_area();
    if (!s.m.memory.pointer(area, 43)) return r.fail(dos_error::access_denied);
    auto e = s.searches.next(s.m.memory.read32(area + 13));
    if (!e) return r.fail(dos_error::no_more_files);
    write_found(s, area, *e, s.m.memory.read8(area + 12));
    r.ax = 0;
    r.succeed();
}

// E3h, of this DOS's own: DX:AX = the entries find next would still give
// the search of the find area, "." and ".." not counted; the search ends.
// A program that only counts what it cannot keep is spared a call an entry.
void count_rest(dos_state& s, registers& r) {
    far_address area = s.transfer_area();
    if (!s.m.memory.pointer(area, 43)) return r.fail(dos_error::access_denied);
    std::uint32_t count = s.searches.count_rest(s.m.memory.read32(area + 13));
    r.ax = std::uint16_t(count);
    r.dx = std::uint16_t(count >> 16);
    r.succeed();
}

// E4h, of this DOS's own: whether the folder DS:DX could be searched,
// with the error a search of it would meet (3 missing, 5 refused), told
// without reading it. A window about to show a folder checks it first, and
// reads it only once.
void check_folder(dos_state& s, registers& r) {
    auto p = s.resolve(make_far(r.ds, r.dx), path_use::folder);
    if (!p.ok()) return r.fail(p.error);
    if (std::uint16_t e = p.value.disk->listing_error(p.value.where.parts)) return r.fail(e);
    r.ax = 0;
    r.succeed();
}

// File control blocks: an extended one starts with FFh, its attribute at 6
// and the ordinary block at 7: drive (0 = current, 1 = A:), 11-byte padded
// name. The search's number is kept in the block's record fields (12-15).
struct fcb_view {
    far_address block;  // the ordinary part
    bool extended;
    std::uint8_t attribute;
};

fcb_view view_of(dos_state& s, registers& r) {
    far_address start = make_far(r.ds, r.dx);
    bool extended = s.m.memory.read8(start) == 0xFF;
    return {extended ? start + 7 : start, extended, extended ? s.m.memory.read8(start + 6) : std::uint8_t(0)};
}

// The found entry in the find area as an FCB followed by its directory entry.
void write_found_fcb(dos_state& s, const fcb_view& v, std::uint8_t drive_byte, const dos_entry& e) {
    auto& mem = s.m.memory;
    far_address area = s.transfer_area();
    if (v.extended) {
        std::uint8_t head[7] = {0xFF, 0, 0, 0, 0, 0, e.attributes};
        mem.write_block(area, head, sizeof head);
        area += 7;
    }
    std::uint8_t entry[33] = {};
    entry[0] = drive_byte;
    std::string padded = (e.attributes & dos_attribute::volume) ? e.name : dos_names::padded_form(e.name);
    padded.copy(reinterpret_cast<char*>(entry + 1), 11);
    entry[12] = e.attributes;
    entry[23] = std::uint8_t(e.stamp.time);
    entry[24] = std::uint8_t(e.stamp.time >> 8);
    entry[25] = std::uint8_t(e.stamp.date);
    entry[26] = std::uint8_t(e.stamp.date >> 8);
    for (int i = 0; i < 4; ++i) entry[29 + i] = std::uint8_t(e.size >> (8 * i));
    mem.write_block(area, entry, sizeof entry);
}

void fcb_find_first(dos_state& s, registers& r) {  // 11h
    fcb_view v = view_of(s, r);
    std::uint8_t drive_byte = s.m.memory.read8(v.block);
    int number = drive_byte == 0 ? s.current : drive_byte - 1;
    r.set_al(0xFF);
    if (!s.disk(number)) return;
    char name[11];
    s.m.memory.read_block(v.block + 1, name, 11);
    std::string pattern = dos_names::upper(std::string_view(name, 11));
    auto found = matches(s, number, s.folders[std::size_t(number)], pattern, v.attribute);
    s.m.memory.write32(v.block + 12, 0);
    if (!found.ok() || found.value.empty()) return;
    std::uint32_t search = s.searches.start(linear_of(v.block), std::move(found.value));
    s.m.memory.write32(v.block + 12, search);
    write_found_fcb(s, v, std::uint8_t(number + 1), *s.searches.next(search));
    r.set_al(0);
}

void fcb_find_next(dos_state& s, registers& r) {  // 12h
    fcb_view v = view_of(s, r);
    std::uint8_t drive_byte = s.m.memory.read8(v.block);
    r.set_al(0xFF);
    auto e = s.searches.next(s.m.memory.read32(v.block + 12));
    if (!e) return;
    write_found_fcb(s, v, drive_byte ? drive_byte : std::uint8_t(s.current + 1), *e);
    r.set_al(0);
}

}  // namespace

void add_find_functions(dos_table& t) {
    t[0x11] = fcb_find_first;
    t[0x12] = fcb_find_next;
    t[0x4E] = find_first;
    t[0x4F] = find_next;
    t[0xE3] = count_rest;
    t[0xE4] = check_folder;
}

}  // namespace host

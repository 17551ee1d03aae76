/*
 * Turns the 32 raw bytes of a folder entry into a directory_entry and back, and the 11 stored name
 * bytes into text and back. decode_entry() and encode_entry() use the same little-endian offsets,
 * so a change to one needs the same change in the other. Both name() and cased_name() go through
 * joined(), which differs only in whether the case bits count.
 */
#include "host/disk_system/fat/directory_entry.h"

#include "host/disk_system/dos_names.h"
#include "host/disk_system/fat/little_endian.h"

namespace host {

namespace {

std::string part(const std::array<std::uint8_t, 11>& n, std::size_t from, std::size_t count, bool lower) {
    std::string s(reinterpret_cast<const char*>(n.data()) + from, count);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // A first byte of 0xE5 marks a deleted entry, so a name that really begins with it is stored
    // with 0x05; short_name_bytes() makes the opposite swap.
    if (!s.empty() && from == 0 && static_cast<unsigned char>(s[0]) == 0x05) s[0] = char(0xE5);
    if (lower)
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string joined(const directory_entry& e, bool cased) {
    std::string base = part(e.short_name, 0, 8, cased && (e.case_bits & name_case::lower_base));
    std::string ext = part(e.short_name, 8, 3, cased && (e.case_bits & name_case::lower_extension));
    return ext.empty() ? base : base + "." + ext;
}

}  // namespace

std::string directory_entry::name() const { return joined(*this, false); }
std::string directory_entry::cased_name() const { return joined(*this, true); }

directory_entry decode_entry(const std::uint8_t* b) {
    directory_entry e;
    std::copy(b, b + 11, e.short_name.begin());
    e.attributes = b[11];
    e.case_bits = b[12];
    e.created = {read16(b + 14), read16(b + 16)};
    e.accessed_date = read16(b + 18);
    e.written = {read16(b + 22), read16(b + 24)};
    // The cluster number is split, high half at 20 and low half at 26: 0x0001 and 0x0002 give
    // 0x00010002.
    e.first_cluster = std::uint32_t(read16(b + 20)) << 16 | read16(b + 26);
    e.size = read32(b + 28);
    return e;
}

void encode_entry(const directory_entry& e, std::uint8_t* b) {
    std::copy(e.short_name.begin(), e.short_name.end(), b);
    b[11] = e.attributes;
    b[12] = e.case_bits;
    b[13] = 0;
    write16(b + 14, e.created.time);
    write16(b + 16, e.created.date);
    write16(b + 18, e.accessed_date);
    write16(b + 20, std::uint16_t(e.first_cluster >> 16));
    write16(b + 22, e.written.time);
    write16(b + 24, e.written.date);
    write16(b + 26, std::uint16_t(e.first_cluster));
    write32(b + 28, e.size);
}

std::array<std::uint8_t, 11> short_name_bytes(const std::string& dos_name) {
    std::array<std::uint8_t, 11> out;
    std::string padded = dos_names::padded_form(dos_name);
    std::copy(padded.begin(), padded.end(), out.begin());
    if (out[0] == 0xE5) out[0] = 0x05;
    return out;
}

}  // namespace host

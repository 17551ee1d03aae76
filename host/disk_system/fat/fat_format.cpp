/*
 * Writes an empty FAT12 file system into an image whose size matches a known diskette.
 * format_diskette_image() checks the size, opens and locks the file, and passes the descriptor to
 * write_fresh_file_system(), which builds everything ahead of the data area in memory and writes
 * it from offset 0. Functions that can fail return an error text, or an empty string on success.
 */
#include "host/disk_system/fat/fat_format.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/disk_system/fat/directory_entry.h"
#include "host/disk_system/fat/fat_layout.h"
#include "host/disk_system/fat/little_endian.h"
#include "host/disk_system/host_access.h"

namespace host {

namespace {

// What runs when the diskette is booted: a line saying so, then a wait for
// a key and the BIOS's next boot device.
constexpr std::uint8_t boot_code[] = {
    0x0E, 0x1F, 0xBE, 0x59, 0x7C, 0xAC, 0x22, 0xC0, 0x74, 0x0B, 0x56, 0xB4, 0x0E, 0xBB,
    0x07, 0x00, 0xCD, 0x10, 0x5E, 0xEB, 0xF0, 0x32, 0xE4, 0xCD, 0x16, 0xCD, 0x19,
};
constexpr char boot_text[] = "This diskette cannot start the computer.\r\nPress a key to try another one.\r\n";

std::vector<std::uint8_t> boot_sector(const diskette_format& f, const fat_layout& l, const std::string& label) {
    std::vector<std::uint8_t> b(512, 0);
    // The jump counts from the byte after its two: 2 + 0x3C is 0x3E, where the code is copied.
    // read_fat_layout() also looks for this jump before it reads a parameter block.
    b[0] = 0xEB, b[1] = 0x3C, b[2] = 0x90;
    std::memcpy(&b[3], "KORVANE ", 8);
    write16(&b[0x0B], 512);
    b[0x0D] = std::uint8_t(l.sectors_per_cluster);
    write16(&b[0x0E], std::uint16_t(l.reserved_sectors));
    b[0x10] = std::uint8_t(l.fat_count);
    write16(&b[0x11], std::uint16_t(l.root_entries));
    // The largest diskette has 2949120 / 512 = 5760 sectors, which fits the 16-bit field.
    write16(&b[0x13], std::uint16_t(l.total_sectors));
    b[0x15] = l.media;
    write16(&b[0x16], std::uint16_t(l.sectors_per_fat));
    write16(&b[0x18], f.sectors_per_track);
    write16(&b[0x1A], f.heads);
    b[0x24] = 0x00;  // BIOS drive A:
    // This mark says that a serial number and label follow; from_parameter_block() reads them only
    // when it finds it.
    b[0x26] = 0x29;
    // The multiplier is odd, so different 32-bit times give different serial numbers.
    write32(&b[0x27], std::uint32_t(std::time(nullptr)) * 2654435761u);
    std::string name = (label.empty() ? std::string("NO NAME") : label).substr(0, 11);
    name.resize(11, ' ');
    std::memcpy(&b[0x2B], name.data(), 11);
    std::memcpy(&b[0x36], "FAT12   ", 8);
    // The code begins at 3Eh, where the jump leads; its text follows it.
    std::memcpy(&b[0x3E], boot_code, sizeof boot_code);
    // The closing null is not copied, but the sector is already zeros. Code and text end at 62 +
    // 27 + 75 = 164, short of the signature at 510; longer text must stay below that.
    std::memcpy(&b[0x3E + sizeof boot_code], boot_text, sizeof boot_text - 1);
    b[510] = 0x55, b[511] = 0xAA;
    return b;
}

}  // namespace

bool diskette_image_name(const std::string& name) {
    // A bare ".IMG" passes, since nothing is required before the dot.
    if (name.size() < 4 || name[name.size() - 4] != '.') return false;
    std::string ext = name.substr(name.size() - 3);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return ext == "IMA" || ext == "IMG" || ext == "VFD";
}

std::string write_fresh_file_system(int fd, std::uint64_t bytes, const std::string& label, const std::string& path) {
    const diskette_format* f = diskette_format_of_size(bytes);
    if (!f) return path + ": " + std::to_string(bytes) + " bytes is not the size of a diskette";
    if (::ftruncate(fd, off_t(bytes)) != 0) return "cannot size " + path + ": " + std::strerror(errno);
    fat_layout l = layout_of(*f);
    // Boot sector, the FATs and the root in one write: media byte and the
    // end mark of cluster 1 begin each FAT, everything else is free.
    std::vector<std::uint8_t> head(std::size_t(l.data_offset()), 0);
    std::vector<std::uint8_t> boot = boot_sector(*f, l, label);
    std::copy(boot.begin(), boot.end(), head.begin());
    for (std::uint32_t copy = 0; copy < l.fat_count; ++copy) {
        std::uint8_t* fat = &head[std::size_t(l.fat_offset(copy))];
        // Two 12-bit entries share these three bytes: F0 FF FF reads as 0xFF0 and 0xFFF.
        fat[0] = l.media, fat[1] = 0xFF, fat[2] = 0xFF;
    }
    if (!label.empty()) {
        directory_entry e;
        std::string name = label.substr(0, 11);
        name.resize(11, ' ');
        // The label fills all 11 bytes with no dot or 8.3 split. It is cut or blank-padded to fit,
        // and its letters are stored as given.
        std::copy(name.begin(), name.end(), e.short_name.begin());
        e.attributes = 0x08;
        e.written = e.created = dos_stamp_of(std::time(nullptr));
        e.accessed_date = e.written.date;
        encode_entry(e, &head[std::size_t(l.root_offset())]);
    }
    for (std::size_t at = 0; at < head.size();) {
        ssize_t n = ::pwrite(fd, &head[at], head.size() - at, off_t(at));
        // An interrupted call is tried again, and a short write goes on from where it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "cannot write " + path + ": " + std::strerror(errno);
        at += std::size_t(n);
    }
    if (::fsync(fd) != 0) return "cannot write " + path + ": " + std::strerror(errno);
    return {};
}

std::string format_diskette_image(const std::string& path, std::uint64_t bytes, const std::string& label) {
    // Checked before opening, because O_CREAT would leave a new file behind for a size that is
    // refused.
    if (!diskette_format_of_size(bytes))
        return path + ": " + std::to_string(bytes) + " bytes is not the size of a diskette";
    unique_fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd) return "cannot open " + path + ": " + std::strerror(errno);
    // The open does not use O_TRUNC, so an image locked by another program keeps its contents; the
    // file is resized only once this lock is held.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return path + " is in use by another program (it holds the image's lock)";
    return write_fresh_file_system(fd.get(), bytes, label, path);
}

}  // namespace host

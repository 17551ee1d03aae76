#pragma once
// The DOS of the machine: interrupt 21h over host folders, with the BIOS
// console (int 10h, int 16h) beside it.
//
// Drives A: to P: are host folders (drive_setting); each has a current folder,
// a volume label and may be a diskette. Files are real host files opened on
// the spot, twenty handles per program. See docs/disk-system.md.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/disk_system/archive_source.h"
#include "host/disk_system/disk_geometry.h"
#include "host/disk_system/dos_path.h"
#include "host/machine/machine.h"

namespace host {

struct drive_setting {
    char letter;
    // A host folder; or a file: a disk image, or an archive or disc image
    // (read-only).
    std::filesystem::path folder;
    bool diskette = false;
    std::string label;
    // Bytes of a diskette's format (368640 for 360 KB): function 36h then
    // reports that diskette's space less what the folder holds. 0: the
    // figures of the host file system.
    std::uint32_t capacity = 0;
    // A hard-disk image's partition, 1 to 4; 0: its first FAT partition.
    int partition = 0;
    // A diskette image (*.IMA, *.IMG, *.VFD) that is not there yet is made,
    // formatted blank, of `capacity` bytes.
    bool new_image = false;
};

struct dos_state;
class archive_drive;
class partial_copies;

class disk_system {
public:
    // Drives whose folder cannot be opened are left unmapped (`mapped` says
    // which are there, `mapping_notes` why). Archives are read with `archives`.
    disk_system(machine& m, std::vector<drive_setting> drives, archive_options archives = {});
    ~disk_system();
    disk_system(const disk_system&) = delete;
    disk_system& operator=(const disk_system&) = delete;

    // Sets vectors 21h, 10h and 16h and listens for programs ending.
    void install();

    // Console: text written through int 10h so far, and the key source.
    const std::string& console_text() const;
    void push_key(std::uint16_t pc_key_code);
    void set_key_wait(std::function<bool()> wait);
    void set_console_echo(bool to_standard_output);

    // Drives at run time. `map_drive` replaces a mapping (false when the
    // folder or file cannot be opened, `mapping_notes` then saying why;
    // the old mapping stays); the current folder of a remapped drive goes
    // back to its root. drive_kinds.h picks the kind of drive.
    bool map_drive(const drive_setting& setting);
    // What the last mapping of `letter` has to say: why it failed, or what
    // of an archive was left out. One line each.
    std::vector<std::string> mapping_notes(char letter) const;
    // Whether the drive is an archive or disc image (read-only).
    bool archive(char letter) const;
    // That drive, for running programs on it; null for any other.
    const archive_drive* archive_drive_of(char letter) const;
    // A drive whose contents are a disk image (the image is its folder()).
    bool disk_image(char letter) const;
    // Nothing on the drive may be changed (a read-only image, an archive).
    bool read_only(char letter) const;
    // The host file a DOS path names on a host-folder drive ("GAME.IMA"
    // in the current folder, "C:\\GAMES\\GAME.IMA"), found through the
    // drive's names and checked to lie inside the drive's folder; nothing,
    // with `why`, for a path on any other kind of drive or one not there.
    std::optional<std::filesystem::path> host_file_of(const std::string& dos_path, std::string& why) const;
    // Reads an image drive's file system again, after a program outside
    // (DOSBox) wrote the image; its label too. Empty, or why the drive now
    // cannot be read (it is then left unmapped, `mapping_notes` saying so).
    std::string read_image_again(char letter);
    // Formats a diskette image drive afresh (FAT12 of the image's size, no
    // label) and maps it again. Empty, or why it could not be done.
    std::string format_image(char letter);
    void unmap_drive(char letter);
    // Maps `letter` to a read-only drive whose root shows the given host
    // files and folders (dropped on the window); its DOS names of them, in
    // the order the root lists them. Its folder() is empty: it stands for
    // no host folder of its own.
    std::vector<std::string> map_dropped_items(char letter, const std::vector<std::filesystem::path>& items);
    bool mapped(char letter) const;
    // `--trash erase`: deleting erases on every drive, none uses the host's
    // trash (EBh).
    void erase_instead_of_trash(bool erase);
    bool diskette(char letter) const;
    // A diskette of a set capacity: its figures as function 36h gives them,
    // free clusters counted now. Nothing for any other drive.
    std::optional<disk_geometry> diskette_space(char letter) const;
    // Kept upper case, at most 11 characters; empty for no label. A drive
    // that keeps its own label (an image) has it written there: 0, or the
    // DOS code of a failure (19 for a read-only image).
    std::uint16_t set_label(char letter, const std::string& label);
    std::string label(char letter) const;
    std::filesystem::path folder(char letter) const;
    // 0 = A:
    int current_drive() const;
    // The current folder of a drive from its root, "DOCS\\SUB" ("" for the root).
    std::string current_folder(char letter) const;

    // Where copies written aside are noted (docs/disk-system.md): the
    // host folder drives mapped now and later remove what a process that is
    // gone left aside in their folders. None by default.
    void keep_partial_copies_journal(const std::filesystem::path& journal);

private:
    machine& machine_;
    std::unique_ptr<dos_state> state_;
    archive_options archives_;
    std::shared_ptr<partial_copies> partials_;
    std::array<std::vector<std::string>, drive_count> notes_;
    far_address entries_[3] = {0, 0, 0};
    std::size_t end_listener_ = 0;
    bool installed_ = false;
};

}  // namespace host

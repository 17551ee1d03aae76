#pragma once
// What the disk system needs from a drive. Paths are already DOS paths from
// the drive's root: canonical upper-case 8.3 components, no "." or "..".
// Each kind of drive is one implementation: a host folder
// (host_folder_drive), a FAT file system in a disk image (fat/image_drive);
// drive_kinds.h picks the kind for a mapping.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/disk_system/dos_result.h"
#include "host/disk_system/dos_time.h"
#include "host/machine/memory_arena.h"

namespace host {

using dos_path = std::vector<std::string>;

namespace dos_attribute {
constexpr std::uint8_t read_only = 0x01;
constexpr std::uint8_t hidden = 0x02;
constexpr std::uint8_t system = 0x04;
constexpr std::uint8_t volume = 0x08;
constexpr std::uint8_t folder = 0x10;
constexpr std::uint8_t archive = 0x20;
}  // namespace dos_attribute

// What a host entry is beyond what DOS can tell: a program that copies or
// deletes trees asks for it (find masks with 80h) so that it never goes
// through a link and leaves out what it cannot copy.
enum class host_kind : std::uint8_t {
    plain = 0,        // a file or a folder
    link = 1,         // a link to a file or folder inside the drive, which the entry shows
    broken_link = 2,  // a link leading out of the drive or to nothing
    special = 3,      // a pipe, socket or device, or a link to one
};

// One entry of a folder as DOS sees it.
struct dos_entry {
    std::string name;  // NAME.EXT, upper case; "." and ".." for the folder links
    std::uint8_t attributes = 0;
    dos_stamp stamp;
    std::uint32_t size = 0;
    host_kind kind = host_kind::plain;
};

enum class file_access { read, write, read_write };

// Which host file an open file is: two handles with the same identity are
// the same file, whatever names (links, aliases, drives) they were opened by.
struct file_identity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::uint32_t links = 0;
};

// What drive_file::copy_to did: the bytes copied, whether it stopped short
// because the destination's disk is full, and whether the source changed
// (its size, modification or change time moved) while it was copied, so
// that the copy matches no state of it.
struct copied_bytes {
    std::uint32_t count = 0;
    bool destination_full = false;
    bool source_changed = false;
};

// An open file.
class drive_file {
public:
    virtual ~drive_file() = default;
    virtual dos_result<std::uint32_t> read(void* out, std::uint32_t count) = 0;
    // A full disk is not an error: the result is the count really written.
    virtual dos_result<std::uint32_t> write(const void* in, std::uint32_t count) = 0;
    // whence: 0 from the start, 1 from the current position, 2 from the end.
    virtual dos_result<std::uint32_t> seek(std::int64_t offset, int whence) = 0;
    // Cuts or extends the file at the current position.
    virtual std::uint16_t truncate_here() = 0;
    virtual dos_result<dos_stamp> stamp() = 0;
    virtual std::uint16_t set_stamp(dos_stamp s) = 0;
    virtual bool writable() const = 0;
    virtual dos_result<file_identity> identity() = 0;
    // Up to `count` bytes from this file's position to `destination`'s, both
    // moved on by the bytes copied. It stops at this file's end or where the
    // destination's disk is full, which is no error, as for write; a read or
    // write error is one even after some bytes were copied.
    virtual dos_result<copied_bytes> copy_to(drive_file& destination, std::uint32_t count) = 0;
    // A file written aside (drive::create_aside) takes its place under its
    // name, complete: its time set, read-only too when `attributes` say so.
    // `replace`: the file of that name is replaced in one step (refused, 5,
    // for a read-only one or a folder, as delete refuses it); otherwise the
    // name must be free (5 when it is taken). On an error the file is gone.
    // Error 1 for any other file.
    virtual std::uint16_t put_in_place(bool replace, std::uint8_t attributes) { return dos_error::invalid_function; }
};

// copy_to for files the kernel cannot copy: `count` bytes read from
// `from` and written to `to` through a buffer, both positions left after
// what was copied (`from` is sought back over bytes a full disk refused).
dos_result<copied_bytes> copy_by_reading(drive_file& from, drive_file& to, std::uint32_t count);

struct disk_geometry;
class folder_watches;

// The host's trash refused an entry (EBh): "general failure".
constexpr std::uint16_t trash_refused = 0x1F;

class drive {
public:
    virtual ~drive() = default;

    // The entries of a folder in a stable order, "." and ".." first in a
    // subfolder. Error 3 when the folder does not exist.
    virtual dos_result<std::vector<dos_entry>> list(const dos_path& folder) = 0;
    // 0 when `folder` can be listed, else the error `list` would give, which
    // a drive may tell without reading the folder.
    virtual std::uint16_t listing_error(const dos_path& folder) {
        auto listed = list(folder);
        return listed.ok() ? 0 : listed.error;
    }
    // The entry a path names (the root reads as a folder).
    virtual dos_result<dos_entry> entry(const dos_path& path) = 0;
    // The entry of `folder` that `list` would give under DOS name `name`
    // (a valid 8.3 name, not "." or ".."), without reading the rest of the
    // folder: nothing when there is none. Error 3 when the folder does not exist.
    virtual dos_result<std::optional<dos_entry>> entry_named(const dos_path& folder, const std::string& name) = 0;
    virtual dos_result<std::unique_ptr<drive_file>> open(const dos_path& path, file_access access) = 0;
    // Creates or truncates a file and opens it for reading and writing.
    virtual dos_result<std::unique_ptr<drive_file>> create(const dos_path& path, std::uint8_t attributes) = 0;
    virtual std::uint16_t make_folder(const dos_path& path) = 0;
    virtual std::uint16_t remove_folder(const dos_path& path) = 0;
    virtual std::uint16_t remove_file(const dos_path& path) = 0;
    virtual std::uint16_t rename(const dos_path& from, const dos_path& to) = 0;
    // The file `replacement` takes the place of the file `replaced` in one
    // step, under the name `replaced` has on the host: the old file is gone
    // only once the new one is there. Error 5 when `replaced` is read-only or
    // either is a folder, 2 when either is missing.
    virtual std::uint16_t replace_file(const dos_path& replacement, const dos_path& replaced) = 0;
    virtual std::uint16_t set_attributes(const dos_path& path, std::uint8_t attributes) = 0;
    virtual dos_result<disk_geometry> space() = 0;

    // Host names, for copies that keep them. The host's own name of what a
    // path names; empty when the drive keeps none.
    virtual std::string host_name(const dos_path& path) { return {}; }
    // As create and make_folder, but the new entry takes `host_name` on the
    // host when that name is free there and shows under the path's DOS name,
    // so everything DOS does with the path afterwards reaches it; otherwise
    // exactly what create and make_folder do.
    virtual dos_result<std::unique_ptr<drive_file>> create_named(const dos_path& path, const std::string& host_name,
                                                                 std::uint8_t attributes) {
        return create(path, attributes);
    }
    virtual std::uint16_t make_folder_named(const dos_path& path, const std::string& host_name) {
        return make_folder(path);
    }

    // A new file that is to have `path` (taking `host_name` there where it
    // may, as create_named does) once complete, written until then under a
    // temporary name DOS does not list, in the same folder: a copy cut off
    // (a full disk, a failure, the program killed) never leaves part of a
    // file under the name. The file is removed when closed without
    // put_in_place. Error 1 where the drive has no such files.
    virtual dos_result<std::unique_ptr<drive_file>> create_aside(const dos_path& path, const std::string& host_name,
                                                                 std::uint8_t attributes) {
        return dos_result<std::unique_ptr<drive_file>>::failure(dos_error::invalid_function);
    }

    // Links, for copies of trees that hold them. The text of the link a
    // path names; error 1 where the drive keeps no links.
    virtual dos_result<std::string> link_text(const dos_path& path) {
        return dos_result<std::string>::failure(dos_error::invalid_function);
    }
    // A new link at `path` (taking `host_name` where it may, as
    // make_folder_named does) holding `text`. Error 1 where the drive keeps
    // no links or the text would lead out of the drive from there, 5 when
    // the name is taken.
    virtual std::uint16_t make_link(const dos_path& path, const std::string& host_name, const std::string& text) {
        return dos_error::invalid_function;
    }

    // The volume label the drive itself keeps (a disk image's, in its root
    // folder), empty for none; nothing when the drive keeps no label and
    // the host setting gives it.
    virtual std::optional<std::string> own_label() { return std::nullopt; }
    // Writes the drive's own label (upper case, at most 11 characters);
    // 0 and nothing done when it keeps none.
    virtual std::uint16_t set_own_label(const std::string& label) { return 0; }

    // The host's trash (EBh): whether what is deleted on the drive may go
    // there, and a file or folder (with all it holds) moved there. Error 1
    // where the drive has none, `trash_refused` where the host's trash does
    // not take it, 5 for a read-only file (as for a delete).
    virtual bool has_host_trash() const { return false; }
    virtual std::uint16_t move_to_trash(const dos_path& path) { return dos_error::invalid_function; }

    // Follows a folder for changes made on the host (EAh): its number in
    // `watches`. Error 1 for a drive whose folders change only through it.
    virtual dos_result<std::uint16_t> follow_folder(const dos_path& folder, folder_watches& watches) {
        return dos_result<std::uint16_t>::failure(dos_error::invalid_function);
    }
};

}  // namespace host

// One file copied: the name-conflict questions when the destination exists,
// then the bytes (copied by the disk system, or through the copy buffer), and the source's date, time and
// attributes on the copy. A copy that cannot be completed never leaves a
// part of a file behind under the copy's name, and replacing a file writes
// the new one under a temporary name first, so a failure keeps the old one.
#include "fileops/file_operations.h"
#include "fileops/operation_progress.h"
#include "fileops/search_paths.h"
#include "frame/frame.h"
#include "platform/dos_calls.h"
#include "platform/text.h"
#include "platform/window_calls.h"

namespace {

constexpr std::uint16_t read_mode = 0, invalid_function = 1, file_not_found = 2, access_denied = 5;
constexpr std::uint16_t read_only = 0x01, kept_attributes = 0x27;  // read-only, hidden, system, archive
constexpr std::uint16_t attributes_write = 1;
constexpr unsigned temporary_names = 1000;
// A large file is copied this much at a time, each chunk a safe point to
// stop at and a step of the progress bar: a few milliseconds of work, and
// few enough calls that they cost nothing beside the bytes.
constexpr std::uint32_t copy_chunk = 4u << 20;

enum class answer { copy, replace, skip, stop };

// Both handles are one host file: the same path, or another name for it (a
// link, an alias, a drive over the same folder). A disk system that cannot
// tell leaves only the same path to go by.
bool same_file(std::uint16_t a, std::uint16_t b) {
    fileops_storage& s = fileops_data();
    if (!dos_file_information(a, far_address_of(s.source_information)) ||
        !dos_file_information(b, far_address_of(s.target_information)))
        return false;
    const auto same_bytes = [&](int at, int count) {
        for (int i = at; i < at + count; ++i)
            if (s.source_information[i] != s.target_information[i]) return false;
        return true;
    };
    return same_bytes(file_information::serial, 4) && same_bytes(file_information::index_high, 8);
}

// The destination is probed and, while it exists, the user is asked in the
// name-conflict dialog for another name, to replace it, or to skip the
// file. `destination` ends up naming the file to write.
answer resolve_conflicts(std::uint16_t source_handle, const char* source, char* destination, unsigned size) {
    fileops_storage& s = fileops_data();
    s.previous_new_name[0] = 0;
    for (;;) {
        const std::uint16_t probe = dos_open(far_address_of(destination), read_mode);
        if (dos_error_flag()) {
            if (probe == file_not_found) return answer::copy;
            check_disk_error();
            return answer::stop;
        }
        const bool same = texts_equal(source, destination) || same_file(source_handle, probe);
        dos_close(probe);
        path_name_field(source, s.old_name_text);
        if (same)
            s.new_name_text[0] = 0;
        else
            path_name_field(destination, s.new_name_text);
        if (!show_conflict_dialog()) return answer::skip;
        // The name kept as it was: a file copied onto itself is skipped,
        // another one is replaced.
        const bool unchanged = texts_equal(s.new_name_text, s.old_name_text);
        if (unchanged && same) return answer::skip;
        field_to_name(s.new_name_text, s.new_name);
        if (s.new_name[0] == 0) return answer::skip;
        path_restore_pattern(destination, size);
        if (!path_put_name(destination, size, s.new_name)) return answer::skip;
        // The same new name given twice replaces the file of that name.
        if (unchanged || texts_equal(s.new_name, s.previous_new_name)) return answer::replace;
        copy_text(s.new_name, s.previous_new_name);
    }
}

// A free name beside `destination` for the copy that replaces it, in
// temporary_path. false when none is free.
bool temporary_beside(const char* destination) {
    fileops_storage& s = fileops_data();
    char name[name_text_size];
    for (unsigned n = 0; n < temporary_names; ++n) {
        copy_text(destination, s.temporary_path);
        const std::uint16_t words[] = {std::uint16_t(n)};
        format_text(name, "~COPY%W.TMP", words);
        path_restore_pattern(s.temporary_path, work_path_size);
        if (!path_put_name(s.temporary_path, work_path_size, name)) return false;
        const std::uint16_t probe = dos_open(far_address_of(s.temporary_path), read_mode);
        if (!dos_error_flag()) {
            dos_close(probe);
            continue;
        }
        if (probe == file_not_found) return true;
        return false;
    }
    return false;
}

// The rest of the source through the copy buffer, for a DOS that cannot
// copy between handles itself. -> 1 when all of it was written; otherwise
// the alert has been shown.
std::int16_t copy_through_buffer(std::uint16_t source, std::uint16_t out) {
    const fileops_storage& s = fileops_data();
    for (;;) {
        const std::uint16_t n = dos_read(source, s.copy_buffer_size, s.copy_buffer);
        if (!check_disk_error()) return 0;
        if (n == 0) return 1;
        const std::uint16_t written = dos_write(out, n, s.copy_buffer);
        if (!check_disk_error()) return 0;
        if (written != n) {
            show_alert(1, fileops_resources::disk_full_alert, nullptr);
            return 0;
        }
        // Fewer bytes than asked for: the end of the file, so no read is
        // spent on finding it.
        if (n < s.copy_buffer_size) return 1;
    }
}

// The rest of the source into `out`, copied in the disk system (E8h) where
// it can, so the bytes never pass through the copy buffer, a chunk at a
// time. -> 1 when all of it was written; 0 when the user stopped the copy,
// or after an error whose alert has been shown.
std::int16_t copy_bytes(std::uint16_t source, std::uint16_t out) {
    std::uint16_t full = 0;
    std::uint64_t done = 0;
    for (;;) {
        const std::uint32_t copied = dos_copy_handles(source, out, copy_chunk, full);
        if (dos_error_flag() && dos_registers().ax == invalid_function) return copy_through_buffer(source, out);
        if (!check_disk_error()) return 0;
        if (full) break;
        // Fewer bytes than asked for: the end of the source.
        if (copied < copy_chunk) return 1;
        done += copied;
        progress_in_file(done);
        if (!progress_goes_on()) return 0;
    }
    show_alert(1, fileops_resources::disk_full_alert, nullptr);
    return 0;
}

// The bytes of the open source into a new file at `path`, with the
// source's attributes but read-only; a file under the source's own DOS name
// keeps the host name the source has (a long one, say). -> 1 when the whole file was written
// and its date and time set; otherwise the alert has been shown and the
// part written removed.
std::int16_t write_copy(const char* original, std::uint16_t source, const char* path, std::uint16_t time,
                        std::uint16_t date, std::uint16_t attributes) {
    // A read-only part could not be removed.
    const std::uint16_t out =
        dos_create_like(far_address_of(original), far_address_of(path), attributes & kept_attributes & ~read_only);
    if (!check_disk_error()) return 0;
    std::int16_t result = copy_bytes(source, out);
    if (result) {
        dos_set_file_time(out, time, date);
        result = check_disk_error();
    }
    dos_close(out);
    if (!result) dos_delete(far_address_of(path));
    return result;
}

// Read-only goes on last, once the copy has its place.
std::int16_t set_read_only(const char* path, std::uint16_t attributes) {
    if (!(attributes & read_only)) return 1;
    dos_attributes(far_address_of(path), attributes_write, attributes & kept_attributes);
    return check_disk_error();
}

// The complete copy at temporary_path takes the place of `destination`,
// keeping the name the file replaced has on the host; on a failure the old
// file stays and the copy is removed.
std::int16_t replace_with_temporary(const char* destination) {
    const char* temporary = fileops_data().temporary_path;
    dos_replace_file(far_address_of(temporary), far_address_of(destination));
    if (check_disk_error()) return 1;
    dos_delete(far_address_of(temporary));
    return 0;
}

}  // namespace

std::int16_t copy_one_file(const char* source, char* destination, unsigned destination_size, std::uint16_t time,
                           std::uint16_t date, std::uint16_t attributes, bool known_free) {
    const std::uint16_t in = dos_open(far_address_of(source), read_mode);
    if (!check_disk_error()) return 0;
    std::int16_t result = 1;
    switch (known_free ? answer::copy : resolve_conflicts(in, source, destination, destination_size)) {
        case answer::copy:
            result = write_copy(source, in, destination, time, date, attributes);
            if (result) result = set_read_only(destination, attributes);
            break;
        case answer::replace:
            if (!temporary_beside(destination)) {
                // No free name beside it: the error the disk system gave, or
                // access denied for a folder that has a thousand of them.
                result = show_disk_error(dos_error_flag() ? dos_registers().ax : access_denied);
                break;
            }
            result = write_copy(source, in, fileops_data().temporary_path, time, date, attributes);
            if (result) result = replace_with_temporary(destination);
            if (result) result = set_read_only(destination, attributes);
            break;
        case answer::skip:
            break;
        case answer::stop:
            result = 0;
            break;
    }
    dos_close(in);
    return result;
}

std::int16_t delete_one_file(const char* path) {
    dos_delete(far_address_of(path));
    return check_disk_error();
}

std::int16_t check_disk_error() {
    if (!dos_error_flag()) return 1;
    return show_disk_error(dos_registers().ax);
}

std::int16_t show_disk_error(std::uint16_t code) {
    ws_error_alert(code);
    return 0;
}

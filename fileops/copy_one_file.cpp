// One file copied: the name-conflict questions when the destination exists,
// then the copy itself (fileops/write_copy.cpp).
#include "fileops/file_operations.h"
#include "fileops/search_paths.h"
#include "frame/frame.h"
#include "platform/dos_calls.h"
#include "platform/text.h"
#include "platform/window_calls.h"

namespace {

constexpr std::uint16_t read_mode = 0, file_not_found = 2, read_only = 0x01;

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

// The read-only bit of a file on a write-protected disk (an archive or CD
// image) is the disk's, not the file's: its copy can be written.
std::uint16_t attributes_for_copy(const char* source, std::uint16_t attributes) {
    const char letter = source[0] >= 'a' && source[0] <= 'z' ? char(source[0] - 'a' + 'A') : source[0];
    if (source[1] != ':' || letter < 'A' || letter > 'P') return attributes;
    return dos_write_protected(std::uint16_t(letter - 'A' + 1)) ? attributes & ~read_only : attributes;
}

}  // namespace

std::int16_t copy_one_file(const char* source, char* destination, unsigned destination_size, std::uint16_t time,
                           std::uint16_t date, std::uint16_t attributes, bool known_free) {
    attributes = attributes_for_copy(source, attributes);
    const std::uint16_t in = dos_open(far_address_of(source), read_mode);
    if (!check_disk_error()) return 0;
    std::int16_t result = 1;
    switch (known_free ? answer::copy : resolve_conflicts(in, source, destination, destination_size)) {
        case answer::copy:
            result = write_file_copy(source, in, destination, time, date, attributes, false);
            break;
        case answer::replace:
            result = write_file_copy(source, in, destination, time, date, attributes, true);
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

// A file's copy written whole or not at all. The bytes go into a file
// written aside under a name DOS does not list, in the destination's
// folder; only once they are complete, with the source's date, time and
// attributes, does the copy take its name (EEh), so a full disk,
// a failure, a source changed meanwhile or the program killed never leaves
// part of a file under the name, and a replaced file stays until its
// successor is whole. What ended a failed copy is shown only once the part
// written is gone.
#include "fileops/file_operations.h"
#include "fileops/operation_progress.h"
#include "fileops/search_paths.h"
#include "frame/frame.h"
#include "platform/dos_calls.h"
#include "platform/text.h"

namespace {

constexpr std::uint16_t read_mode = 0, invalid_function = 1, file_not_found = 2, access_denied = 5;
constexpr std::uint16_t read_only = 0x01, kept_attributes = 0x27;  // read-only, hidden, system, archive
constexpr std::uint16_t attributes_write = 1;
constexpr unsigned temporary_names = 1000;
constexpr std::uint16_t source_changed = 2;  // E8h's CX when the source changed while it was copied
// A large file is copied this much at a time, each chunk a safe point to
// stop at and a step of the progress bar: a few milliseconds of work, and
// few enough calls that they cost nothing beside the bytes.
constexpr std::uint32_t copy_chunk = 4u << 20;

// How a copy of the bytes ended; `code` the disk system's error for
// `failed`. `stopped`: the user stopped the work (its alert comes at the
// operation's end).
enum class copy_end { complete, disk_full, source_changed, stopped, failed };
struct copy_outcome {
    copy_end end;
    std::uint16_t code;
};

copy_outcome last_error() { return {copy_end::failed, dos_registers().ax}; }

// The rest of the source through the copy buffer, for a DOS that cannot
// copy between handles itself; each chunk's worth of bytes is a safe point.
copy_outcome copy_through_buffer(std::uint16_t source, std::uint16_t out) {
    const fileops_storage& s = fileops_data();
    std::uint64_t done = 0;
    for (;;) {
        const std::uint16_t n = dos_read(source, s.copy_buffer_size, s.copy_buffer);
        if (dos_error_flag()) return last_error();
        if (n == 0) return {copy_end::complete, 0};
        const std::uint16_t written = dos_write(out, n, s.copy_buffer);
        if (dos_error_flag()) return last_error();
        if (written != n) return {copy_end::disk_full, 0};
        // Fewer bytes than asked for: the end of the file, so no read is
        // spent on finding it.
        if (n < s.copy_buffer_size) return {copy_end::complete, 0};
        done += n;
        if (done % copy_chunk < n) {
            progress_in_file(done);
            if (!progress_goes_on()) return {copy_end::stopped, 0};
        }
    }
}

// The rest of the source into `out`, copied in the disk system (E8h) where
// it can, so the bytes never pass through the copy buffer, a chunk at a
// time, each chunk a safe point to stop at and a step of the progress bar.
copy_outcome copy_bytes(std::uint16_t source, std::uint16_t out) {
    std::uint16_t stopped = 0;
    std::uint64_t done = 0;
    for (;;) {
        const std::uint32_t copied = dos_copy_handles(source, out, copy_chunk, stopped);
        if (dos_error_flag() && dos_registers().ax == invalid_function) return copy_through_buffer(source, out);
        if (dos_error_flag()) return last_error();
        if (stopped == source_changed) return {copy_end::source_changed, 0};
        if (stopped) return {copy_end::disk_full, 0};
        // Fewer bytes than asked for: the end of the source.
        if (copied < copy_chunk) return {copy_end::complete, 0};
        done += copied;
        progress_in_file(done);
        if (!progress_goes_on()) return {copy_end::stopped, 0};
    }
}

// The bytes and the date and time into `out`.
copy_outcome fill_copy(std::uint16_t source, std::uint16_t out, std::uint16_t time, std::uint16_t date) {
    copy_outcome outcome = copy_bytes(source, out);
    if (outcome.end != copy_end::complete) return outcome;
    dos_set_file_time(out, time, date);
    return dos_error_flag() ? last_error() : outcome;
}

// The alert for a copy that did not complete, once its part is gone. -> 0.
std::int16_t show_copy_end(const copy_outcome& outcome, const char* source) {
    switch (outcome.end) {
        case copy_end::complete:
            return 1;
        case copy_end::disk_full:
            show_alert(1, fileops_resources::disk_full_alert, nullptr);
            return 0;
        case copy_end::source_changed: {
            fileops_storage& s = fileops_data();
            const char* name = source;
            for (const char* c = source; *c; ++c)
                if (*c == '\\') name = c + 1;
            s.changed_name[0] = 0;
            if (text_length(name) < name_text_size) copy_text(name, s.changed_name);
            const std::uint16_t arguments[] = {near_offset_of(s.changed_name)};
            show_alert(1, fileops_resources::source_changed_alert, arguments);
            return 0;
        }
        case copy_end::stopped:
            return 0;
        case copy_end::failed:
            break;
    }
    return show_disk_error(outcome.code);
}

// For a DOS without files aside: the copy is made under its name (or, to
// replace a file, under a free name ~COPYnnn.TMP beside it, then put in
// its place), and a copy that fails is deleted.

// A free name beside `destination` in temporary_path. false when none is free.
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
        return probe == file_not_found;
    }
    return false;
}

std::int16_t write_in_place(const char* original, std::uint16_t source, const char* destination, std::uint16_t time,
                            std::uint16_t date, std::uint16_t attributes, bool replace) {
    fileops_storage& s = fileops_data();
    if (replace && !temporary_beside(destination)) {
        // No free name beside it: the error the disk system gave, or
        // access denied for a folder that has a thousand of them.
        return show_disk_error(dos_error_flag() ? dos_registers().ax : access_denied);
    }
    const char* path = replace ? s.temporary_path : destination;
    // A read-only part could not be removed.
    const std::uint16_t out =
        dos_create_like(far_address_of(original), far_address_of(path), attributes & kept_attributes & ~read_only);
    if (!check_disk_error()) return 0;
    copy_outcome outcome = fill_copy(source, out, time, date);
    dos_close(out);
    if (outcome.end == copy_end::complete && replace) {
        dos_replace_file(far_address_of(path), far_address_of(destination));
        if (dos_error_flag()) outcome = last_error();
    }
    if (outcome.end != copy_end::complete) {
        dos_delete(far_address_of(path));
        return show_copy_end(outcome, original);
    }
    // Read-only goes on last, once the copy has its place.
    if (!(attributes & read_only)) return 1;
    dos_attributes(far_address_of(destination), attributes_write, attributes & kept_attributes);
    return check_disk_error();
}

}  // namespace

std::int16_t write_file_copy(const char* original, std::uint16_t source, const char* destination, std::uint16_t time,
                             std::uint16_t date, std::uint16_t attributes, bool replace) {
    const std::uint16_t out = dos_create_aside(far_address_of(original), far_address_of(destination),
                                               attributes & kept_attributes & ~read_only);
    if (dos_error_flag()) {
        if (dos_registers().ax == invalid_function)
            return write_in_place(original, source, destination, time, date, attributes, replace);
        return check_disk_error();
    }
    copy_outcome outcome = fill_copy(source, out, time, date);
    if (outcome.end == copy_end::complete) {
        // Placed and closed, or closed and gone.
        if (!dos_put_in_place(out, replace, attributes & kept_attributes)) outcome = last_error();
    } else {
        dos_close(out);  // the part written goes with it
    }
    return show_copy_end(outcome, original);
}

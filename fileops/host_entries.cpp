// Entries that are not plain files or folders: links, links leading out of
// their drive or to nothing, pipes and devices. The walk never enters a
// folder through a link. Each counts as one file; a delete removes it as it
// is (a link as a link, its target untouched); a copy makes a link as a
// link where the destination can hold it, otherwise copies the file a link
// names, and leaves out a folder link it cannot make and every entry it
// cannot copy at all, naming the first at the end of the operation.
#include "fileops/file_operations.h"
#include "frame/frame.h"
#include "platform/dos_calls.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace {

constexpr std::uint16_t invalid_function = 1, access_denied = 5;

void leave_out(const char* name) {
    fileops_storage& s = fileops_data();
    if (s.left_out == 0) copy_text(name, s.first_left_out);
    if (s.left_out != 0xFFFFFFFF) ++s.left_out;
}

// A link made afresh at the destination: 1 made, 0 with the disk system's
// error in AX.
std::int16_t copy_as_link(const char* source, const char* destination) {
    return dos_copy_link(far_address_of(source), far_address_of(destination));
}

}  // namespace

std::int16_t work_on_host_entry(std::int16_t operation, const found_entry& entry, const char* source, char* destination,
                                unsigned destination_size, bool known_free) {
    operation_counters& counts = operation_counts();
    switch (operation) {
        case file_operation_codes::count:
            ++counts.files;
            counts.bytes = add_capped(counts.bytes, entry.size);
            return 1;
        case file_operation_codes::remove:
            return delete_one_file(source);
        default:
            break;
    }
    if (entry.kind != host_kinds::link) {
        leave_out(entry.name);
        return 1;
    }
    if (copy_as_link(source, destination)) return 1;
    const std::uint16_t code = dos_registers().ax;
    // A link the destination cannot hold, or a name taken there: a folder
    // link is left out; a file link is copied as the file it names, through
    // the name-conflict dialog where the name is taken.
    if (code != invalid_function && code != access_denied) return show_disk_error(code);
    if (entry.attributes & folder_attribute) {
        leave_out(entry.name);
        return 1;
    }
    return copy_one_file(source, destination, destination_size, entry.time, entry.date, entry.attributes,
                         known_free && code != access_denied);
}

void report_left_out() {
    fileops_storage& s = fileops_data();
    if (s.left_out == 0) return;
    const std::uint16_t arguments[] = {std::uint16_t(s.left_out), std::uint16_t(s.left_out >> 16),
                                       near_offset_of(s.first_left_out)};
    show_alert(1, fileops_resources::left_out_alert, arguments);
}

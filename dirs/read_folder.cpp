#include <algorithm>

#include "dirs/dirs.h"
#include "platform/dos_calls.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace {

bool is_dot_name(const dirs_storage& d) { return d.find_data[find_layout::name] == '.'; }

// `found` counts up to the most it can hold: a folder of more entries must
// never read as one of fewer, which could make it look whole.
void count_found(folder_list* list, std::uint32_t more) {
    list->found = std::uint16_t(std::min<std::uint32_t>(0xFFFF, std::uint32_t(list->found) + more));
}

}  // namespace

std::uint16_t read_folder(folder_list* list) {
    dirs_storage& d = dirs_data();
    list->count = 0;
    list->total = 0;
    list->found = 0;
    dir_entry_give_chain(list->entries);
    list->entries = nullptr;
    dir_entry* last = nullptr;  // the append point; the list head while null
    dir_entry* spare = nullptr;
    std::uint16_t result = 0;
    bool pool_empty = false;
    bool may_count_rest = true;  // until the disk system answers that it cannot

    dos_set_dta(far_address_of(d.find_data));
    std::int16_t found = dos_find_first(far_address_of(list->path), list->attributes);
    while (found) {
        if (!spare && !pool_empty) {
            spare = dir_entry_take();
            pool_empty = !spare;
        }
        if (!is_dot_name(d)) {
            count_found(list, 1);
            // With the pool empty the search only counts what it cannot
            // keep, so the window can say how much it leaves out.
            if (spare) {
                copy_bytes(find_layout::entry_bytes, d.find_data + find_layout::attributes, &spare->attributes);
                spare->name[12] = 0;  // a name from the disk is never longer than 12
                list->total = add_capped(list->total, spare->size);
                d.sort_table[list->count++] = spare;
                if (last)
                    last->next = spare;
                else
                    list->entries = spare;
                last = spare;
                spare = nullptr;
            }
        }
        // With the pool empty the rest is only counted: in one call where the
        // disk system counts, else a find next an entry.
        std::uint32_t rest = 0;
        if (pool_empty && may_count_rest) {
            if (dos_count_rest(&rest)) {
                count_found(list, rest);
                break;
            }
            may_count_rest = false;
        }
        found = dos_find_next();
    }
    if (last) last->next = nullptr;
    if (spare) dir_entry_give(spare);
    result = pool_empty ? read_pool_exhausted : dos_registers().ax;
    list->entries = sort_entries(list->count, list->entries);
    return result;
}

std::uint16_t folder_unreadable(char drive, const char* folder) {
    enter_path(drive, folder);
    if (dos_error_flag()) return dos_registers().ax;
    // The disk system tells what a search of the folder would meet without
    // reading it, which read_folder does next. A DOS without E4h is asked
    // for a name without wildcards in the folder, with the same errors.
    char* probe = dirs_data().path_scratch;
    join_path(drive, folder, "", "", probe);
    std::uint16_t checked = dos_check_folder(far_address_of(probe));
    if (checked != dos_error_codes::invalid_function) return checked;
    join_path(drive, folder, "A", "", probe);
    dos_set_dta(far_address_of(dirs_data().find_data));
    if (dos_find_first(far_address_of(probe), 0x10)) return 0;
    std::uint16_t code = dos_registers().ax;
    return code == dos_error_codes::no_more_files ? 0 : code;
}

std::int16_t folder_read_failed(const folder_list* list, std::uint16_t result) {
    return list && list->count == 0 && result != dos_error_codes::no_more_files && result != read_pool_exhausted ? 1
                                                                                                                 : 0;
}

std::int16_t folder_list_is_partial(const folder_list* list) {
    return list && list->found > std::uint16_t(list->count) ? 1 : 0;
}

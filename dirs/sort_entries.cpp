/*
 * Puts a folder's entries in order by sorting pointers in the shared sort_table and then relinking
 * the nodes through `next`, so the records themselves stay where they are. Folders come before
 * files whatever the key; the key decides after that, and for size and type the name breaks a tie.
 * sort_entries and compare_entries take the key from dirs_data, while compare_by_key is given one
 * and does not look at the folder bit.
 */
#include "dirs/dirs.h"
#include "platform/text.h"

namespace {

// A shell sort of the first `count` entries of the sort table; `after(i, j)`
// is > 0 when table entry i belongs after table entry j, and `swap(i, j)`
// exchanges two places.
template <typename After, typename Swap>
void shell_sort(int count, After after, Swap swap) {
    // The last gap is 1, a plain insertion sort that leaves the table in order; 10 entries use
    // gaps 5, 2 and 1. A count of 0 or 1 makes no pass.
    for (int gap = count / 2; gap > 0; gap /= 2)
        for (int i = gap; i < count; ++i)
            for (int j = i - gap; j >= 0 && after(j, j + gap) > 0; j -= gap) swap(j, j + gap);
}

template <typename T>
void exchange(T* table, int i, int j) {
    T t = table[i];
    table[i] = table[j];
    table[j] = t;
}

}  // namespace

dir_entry* sort_entries(std::int16_t count, dir_entry* first) {
    dirs_storage& d = dirs_data();
    dir_entry** table = d.sort_table;
    if (count == -1) {
        count = 0;
        for (dir_entry* e = first; e && count < dir_entry_pool_size; e = e->next) table[count++] = e;
    }
    if (d.sort_key == sort_keys::type) {
        // The same comparisons as compare_entries, with each extension found once.
        const char** types = d.sort_types;
        for (int i = 0; i < count; ++i) types[i] = find_char(table[i]->name, '.');
        shell_sort(
            count,
            [&](int i, int j) -> std::int16_t {
                const dir_entry *a = table[i], *b = table[j];
                bool a_folder = a->attributes & folder_attribute, b_folder = b->attributes & folder_attribute;
                if (a_folder != b_folder) return a_folder ? -1 : 1;
                if (std::int16_t by_type = text_compare(types[i], types[j])) return by_type;
                return text_compare(a->name, b->name);
            },
            [&](int i, int j) {
                exchange(table, i, j);
                // Both tables swap together, or types[i] would belong to another entry in the next
                // comparison.
                exchange(types, i, j);
            });
    } else {
        shell_sort(
            count, [&](int i, int j) { return compare_entries(table[i], table[j]); },
            [&](int i, int j) { exchange(table, i, j); });
    }
    // Each link is written anew and the last one ends the chain, so nothing of the earlier order
    // remains.
    for (int i = 0; i < count; ++i) table[i]->next = i + 1 < count ? table[i + 1] : nullptr;
    return count > 0 ? table[0] : nullptr;
}

std::int16_t compare_entries(const dir_entry* a, const dir_entry* b) {
    bool a_folder = a->attributes & folder_attribute, b_folder = b->attributes & folder_attribute;
    if (a_folder != b_folder) return a_folder ? -1 : 1;
    return compare_by_key(a, b, dirs_data().sort_key);
}

namespace {
// Newest first on unsigned values.
std::int16_t later_first(std::uint16_t a, std::uint16_t b) { return a == b ? 0 : (a > b ? -1 : 1); }
}  // namespace

std::int16_t compare_by_key(const dir_entry* a, const dir_entry* b, std::uint16_t key) {
    switch (key) {
        case sort_keys::date: {
            if (std::int16_t by_date = later_first(a->date, b->date)) return by_date;
            // The shift drops the five bits of seconds: 10:30:04 and 10:30:58 tie and give 0.
            return later_first(std::uint16_t(a->time >> 5), std::uint16_t(b->time >> 5));
        }
        case sort_keys::size: {
            // Largest first. The sizes are compared, not subtracted, since a difference such as
            // 65536 would become 0 in the 16-bit result.
            if (a->size != b->size) return b->size > a->size ? 1 : -1;
            return text_compare(a->name, b->name);
        }
        case sort_keys::type: {
            if (std::int16_t by_type = text_compare(find_char(a->name, '.'), find_char(b->name, '.'))) return by_type;
            return text_compare(a->name, b->name);
        }
        default:
            return text_compare(a->name, b->name);
    }
}

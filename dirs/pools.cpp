/*
 * Keeps directory entries and folder lists in fixed arrays threaded into free lists through their
 * own next fields, so taking and giving back allocates no memory. directory_model_init has to run
 * first, since it builds both free chains. A folder list moves between the free and used chains,
 * and releasing it also returns its entries.
 */
#include "dirs/dirs.h"

void directory_model_init() {
    dirs_storage& d = dirs_data();
    for (int i = 0; i < dir_entry_pool_size; ++i)
        d.entries[i].next = i + 1 < dir_entry_pool_size ? &d.entries[i + 1] : nullptr;
    d.free_entries = &d.entries[0];
    for (int i = 0; i < folder_list_pool_size; ++i)
        d.lists[i].next = i + 1 < folder_list_pool_size ? &d.lists[i + 1] : nullptr;
    d.free_lists = &d.lists[0];
    d.used_lists = nullptr;
}

dir_entry* dir_entry_take() {
    dirs_storage& d = dirs_data();
    dir_entry* e = d.free_entries;
    if (e) d.free_entries = e->next;
    return e;
}

void dir_entry_give(dir_entry* entry) {
    dirs_storage& d = dirs_data();
    entry->next = d.free_entries;
    d.free_entries = entry;
}

void dir_entry_give_chain(dir_entry* first) {
    if (!first) return;
    dir_entry* last = first;
    while (last->next) last = last->next;
    dirs_storage& d = dirs_data();
    // The chain is spliced in whole: only its last link changes.
    last->next = d.free_entries;
    d.free_entries = first;
}

dir_entry* dir_entry_of_object(dir_entry* first, std::int16_t object) {
    for (dir_entry* e = first; e; e = e->next)
        if (e->object == object) return e;
    return nullptr;
}

folder_list* folder_list_get(char drive, const char* folder, const char* name, const char* extension,
                             std::uint16_t attributes) {
    dirs_storage& d = dirs_data();
    folder_list* list = d.free_lists;
    if (!list) return nullptr;
    d.free_lists = list->next;
    list->next = d.used_lists;
    d.used_lists = list;
    // read_folder gives back the chain it finds here, so it must start out null.
    list->entries = nullptr;
    join_path(drive, folder, name, extension, list->path);
    list->attributes = attributes;
    return list;
}

void folder_list_release(folder_list* list) {
    dirs_storage& d = dirs_data();
    dir_entry_give_chain(list->entries);
    list->entries = nullptr;
    // link addresses the pointer leading to each node, so unlinking the head needs no special
    // case.
    for (folder_list** link = &d.used_lists; *link; link = &(*link)->next)
        if (*link == list) {
            *link = list->next;
            break;
        }
    list->next = d.free_lists;
    d.free_lists = list;
}

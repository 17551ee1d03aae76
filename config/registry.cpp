/*
 * Keeps a fixed array of records on two singly linked lists, the free pool and the registry. Both
 * use the same `next` field, so a record can be on only one of them at a time. Taking a record
 * pops the head of the pool and removal pushes it back there, so the record freed last is reused
 * first. Lookups walk the registry from its head and return the first match, so list order decides
 * which entry wins.
 */
#include "config/registry.h"

#include "platform/text.h"

void app_pool_init() {
    config_storage& c = config_data();
    for (int i = 0; i < app_entry_pool_size - 1; ++i) c.apps[i].next = &c.apps[i + 1];
    c.apps[app_entry_pool_size - 1].next = nullptr;
    c.free_apps = c.apps;
    c.registry = nullptr;
}

app_entry* app_entry_new(std::int16_t at_head) {
    config_storage& c = config_data();
    app_entry* entry = c.free_apps;
    if (!entry) return nullptr;
    // Must come before the linking below, which overwrites `next`.
    c.free_apps = entry->next;
    if (at_head || !c.registry) {
        entry->next = c.registry;
        c.registry = entry;
    } else {
        app_entry* last = c.registry;
        while (last->next) last = last->next;
        last->next = entry;
        entry->next = nullptr;
    }
    return entry;
}

void app_entry_remove(app_entry* entry) {
    config_storage& c = config_data();
    // Walks the links rather than the entries, so unlinking the head needs no special case.
    for (app_entry** link = &c.registry; *link; link = &(*link)->next)
        if (*link == entry) {
            *link = entry->next;
            break;
        }
    entry->next = c.free_apps;
    c.free_apps = entry;
}

// Swaps the links in place; build_text calls it twice, to write the lines in text order and then
// restore the lookup order.
void app_list_reverse() {
    config_storage& c = config_data();
    app_entry* reversed = nullptr;
    for (app_entry* e = c.registry; e;) {
        app_entry* next = e->next;
        e->next = reversed;
        reversed = e;
        e = next;
    }
    c.registry = reversed;
}

app_entry* find_app_for(std::int16_t mode, std::uint16_t kind, std::int16_t object, const char* file_name,
                        std::int16_t* is_program) {
    if (mode && object < 0) return nullptr;  // nothing under the point: no desktop icon either
    for (app_entry* e = registry(); e; e = e->next) {
        if (mode) {
            if (e->object == object && (e->flags & app_flags::desktop)) return e;
            continue;
        }
        // Both patterns of one entry are tried before the next entry, so a name match near the
        // head beats a document type match further on.
        if (e->kind != kind || (e->flags & app_flags::desktop)) continue;
        if (wildcard_match(e->doc_types, file_name)) {
            *is_program = 0;
            return e;
        }
        if (wildcard_match(e->name, file_name)) {
            *is_program = 1;
            return e;
        }
    }
    return nullptr;
}

std::int16_t is_program_name(const app_entry* entry) {
    // Only the first character decides: "*.BAT" and an empty name give 0, "EDIT.EXE" gives 1.
    const char first = entry->name[0];
    return first != 0 && first != '*' && first != '?';
}

std::int16_t fewer_than_two_disks() {
    int disks = 0;
    for (app_entry* e = registry(); e; e = e->next)
        if (e->kind == item_kinds::disk) ++disks;
    return disks < 2;
}

app_entry* disk_entry_of_drive(std::uint16_t letter) {
    for (app_entry* e = registry(); e; e = e->next)
        if (e->kind == item_kinds::disk && e->drive == letter) return e;
    return nullptr;
}

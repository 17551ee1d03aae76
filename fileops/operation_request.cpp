// Filling a request from a folder list's entries.
#include "fileops/operation_request.h"

#include "platform/text.h"

void request_from_folder(file_operation_request& request, const folder_list* list) {
    request.count = 0;
    request.source[0] = 0;
    // A longer path is not cut to fit: the source stays empty, which the line above has already
    // made sure of.
    if (text_length(list->path) < operation_path_size) copy_text(list->path, request.source);
}

bool add_operation_item(file_operation_request& request, const dir_entry* entry) {
    // Tested before the count moves, so an entry refused at the limit changes nothing in the
    // request.
    if (request.count >= operation_item_limit) return false;
    operation_item& item = request.items[request.count++];
    item.attributes = entry->attributes;
    item.time = entry->time;
    item.date = entry->date;
    item.size = entry->size;
    copy_text(entry->name, item.name);
    return true;
}

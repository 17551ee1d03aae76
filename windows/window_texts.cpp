#include "dirs/dirs.h"
#include "frame/frame.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/views.h"
#include "windows/views_storage.h"
#include "windows/window_life.h"

namespace {

// Copies at most size - 1 characters and terminates.
void copy_cut(const char* text, char* out, int size) {
    int n = 0;
    for (; n < size - 1 && text[n]; ++n) out[n] = text[n];
    out[n] = 0;
}

}  // namespace

void format_info_line(desk_window* window) {
    if (!window->folder) {
        window->info[0] = 0;
        return;
    }
    const folder_list& f = *window->folder;
    views_storage& v = views_data();
    // A conversion writes at most 10 characters for the two it takes, so a
    // pattern of 47 characters cannot overrun the 256-byte scratch, and no
    // conversion can read past the argument words.
    fill_bytes(sizeof v.info_arguments, 0, v.info_arguments);
    std::uint16_t* a = v.info_arguments;
    std::int16_t pattern = info_line_string;
    // A list the entry pool cut short never passes for the whole folder.
    if (folder_list_is_partial(&f) && f.count == 0) {
        pattern = info_line_none_listed;
        a[0] = f.found;
    } else if (folder_list_is_partial(&f)) {
        pattern = info_line_partial;
        a[0] = std::uint16_t(f.count);
        a[1] = f.found;
        a[2] = std::uint16_t(f.total & 0xFFFF);
        a[3] = std::uint16_t(f.total >> 16);
    } else {
        a[0] = std::uint16_t(f.total & 0xFFFF);
        a[1] = std::uint16_t(f.total >> 16);
        a[2] = std::uint16_t(f.count);
    }
    copy_cut(free_string(pattern), v.info_pattern, int(sizeof v.info_pattern));
    char* scratch = v.info_scratch;
    format_text(scratch, v.info_pattern, v.info_arguments);
    copy_cut(scratch, window->info, window_info_size);
}

void format_title(desk_window* window) {
    char* out = window->title;
    *out++ = ' ';
    const char* path = window->folder ? window->folder->path : "";
    // Room for the path, the closing space and the terminator.
    const char* end = path;
    while (*end && *end != '*' && end - path < window_title_size - 3) ++end;
    for (const char* p = path; p < end; ++p) *out++ = *p;
    *out++ = ' ';
    *out = 0;
}

void resort_windows() {
    for (int i = 0; i < desk_window_count; ++i) {
        desk_window& w = desk_windows()[i];
        if (w.handle != 0 && w.folder) w.folder->entries = sort_entries(-1, w.folder->entries);
    }
}

void rebuild_windows() {
    for (int i = 0; i < desk_window_count; ++i) {
        desk_window& w = desk_windows()[i];
        if (w.handle == 0) continue;
        rect work;
        ws_window_get_rect(w.handle, 4, work);
        build_window_objects(&w, work.x, work.y, work.w, work.h);
    }
}

void redraw_windows() {
    for (std::int16_t depth = 4; depth >= 1; --depth) {
        desk_window* w = window_at_depth(depth);
        if (!w || w->handle == 0) continue;
        rect work;
        ws_window_get_rect(w->handle, 4, work);
        post_redraw(w->handle, work);
    }
}

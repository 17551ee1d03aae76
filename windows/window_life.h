#pragma once
// The life of a directory window on the screen: showing a folder in it with
// the grow effect from its icon, redrawing parts of it through its visible
// rectangles, making it current, moving and sizing it on the 16-pixel grid,
// the full box, going up one folder level or closing it with the shrink
// effect, re-reading the windows that show a changed folder, and carrying
// the open windows across runs through the configuration's window slots.
#include <cstdint>

#include "platform/rect.h"
#include "windows/windows_storage.h"

// Handle 0 makes the desktop current (root 1); otherwise the window's root,
// its items rebuilt first when rebuild is 1.
void set_current_window(std::int16_t handle, std::int16_t rebuild);

// Draws the screen tree below the window's root (object 1 for handle 0)
// inside the rectangle, through the window's visible rectangles.
void redraw_area(std::int16_t handle, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
inline void redraw_area(std::int16_t handle, const rect& r) { redraw_area(handle, r.x, r.y, r.w, r.h); }
// Queues a redraw message for the window to ourselves.
void post_redraw(std::int16_t handle, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
inline void post_redraw(std::int16_t handle, const rect& r) { post_redraw(handle, r.x, r.y, r.w, r.h); }

// In place: x to the nearest multiple of 16 (23 -> 16, 24 -> 32, -9 -> -16),
// y not above the desktop's work area.
void snap_window_position(std::int16_t& x, std::int16_t& y);

// Grow effect from an item of the current root to the outline, which is
// snapped first; deselects the item and, when opening is 1, opens the window.
void zoom_open(std::int16_t opening, std::int16_t handle, std::int16_t icon_object, std::int16_t x, std::int16_t y,
               std::int16_t w, std::int16_t h);
// Shrink effect from the work area to an icon-sized box at (x, y); the
// window is closed first when closing is 1.
void zoom_close(std::int16_t closing, std::int16_t handle, std::int16_t x, std::int16_t y);
// The full box: to full size, or back to the previous outline.
void toggle_full(std::int16_t handle);

// Tells the user once, with an alert, that the window's list is cut short:
// close a window (34), or the folder is larger than every list (35). A
// complete read makes it tell again the next time.
void tell_if_partial(desk_window* window);

// Lists the path in the window and shows it; -> 1. A folder that cannot be
// searched shows the disk system's error and gives 0: the window keeps no
// list and, when opening is 1, is not opened.
std::int16_t show_folder(desk_window* window, std::int16_t opening, std::int16_t icon_object, char drive,
                         const char* folder, const char* name, const char* extension, const rect& outline);
// Another path in an open window, in place. A folder that cannot be read
// shows the disk system's error and leaves the window as it was; the folder
// it shows, gone, falls back to the drive's root, and a root that cannot be
// read closes the window. -> 0.
std::int16_t show_path_in_window(desk_window* window, std::int16_t icon_object, char drive, const char* folder,
                                 const char* name, const char* extension);
// The top window read again and made active (Escape); the desktop without one.
void refresh_top_window();
// -> 0.
std::int16_t close_window(desk_window* window);
std::int16_t show_parent(desk_window* window, char drive, const char* folder, const char* name, const char* extension);
// One folder level up (whole 0), closing a window that shows a root; whole 1
// closes it at once. -> 0.
std::int16_t close_level(desk_window* window, std::int16_t whole);
// Re-reads and redraws every open window whose path equals this one's.
void refresh_path_windows(desk_window* window);
// The same for every open window showing the search path (D:\F\*.*).
void refresh_windows_of_path(const char* search_path);

// Tells the window services which folder the window shows, just before it
// is read (the window's folder list, or none): they follow it on the host
// and send message 29 once it has changed there.
void follow_window_folder(const desk_window* window);
// Message 29: the window's folder changed on the host. It is read again as
// Escape reads it, keeping the first shown column and row and the selection
// of the items that are still there; the current window stays current.
void folder_changed_on_host(std::int16_t handle);

// Live settings and open windows into the saved settings and the window
// slots, bottom window first; and the reverse, once at start.
void save_window_state();
void restore_windows();

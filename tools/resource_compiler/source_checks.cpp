#include "tools/resource_compiler/source_checks.h"

#include <string>

#include "host/window_services/object_layout.h"

namespace rsc {

namespace ob = host::objects;
namespace rf = host::resource_format;

namespace {

// Largest root of a dialog, in cells: 640 x 200 with an 8 x 8 cell is 80 x 25,
// less the menu bar and a border all round.
constexpr int dialog_max_cols = 78;
constexpr int dialog_max_rows = 23;

int line_of(const source_tree& t) { return t.line; }
int line_of(const source_image& i) { return i.line; }
int line_of(const source_string& s) { return s.line; }

// Indices run from 0 without gaps; a gap is reported at the entry after it.
template <class Map>
void dense(const Map& m, const char* what, fault_list& faults) {
    int expected = 0;
    for (const auto& entry : m) {
        if (entry.first != expected) {
            faults.add(line_of(entry.second), std::string(what) + " " + std::to_string(expected) + " is missing");
            return;
        }
        ++expected;
    }
}

// Every object must lie within its parent, and a dialog must fit a 640 x 200
// screen, on both cell sizes the screens use (8 x 8 and 8 x 16).
void check_geometry(const source_tree& t, fault_list& faults) {
    if (t.dialog) {
        const auto& root = t.objects[0];
        if (rf::to_pixels(root.w, 8) > dialog_max_cols * 8 || rf::to_pixels(root.h, 8) > dialog_max_rows * 8)
            faults.add(root.line, "dialog " + t.name + " is larger than " + std::to_string(dialog_max_cols) + " x " +
                                      std::to_string(dialog_max_rows) + " cells");
    }
    for (int cell_h : {8, 16}) {
        for (std::size_t i = 1; i < t.objects.size(); ++i) {
            const auto& o = t.objects[i];
            const auto& p = t.objects[o.parent];
            if (o.flags & ob::flag_hidden) continue;  // place-holders may wait outside
            const int x = rf::to_pixels(o.x, 8), y = rf::to_pixels(o.y, cell_h);
            const int w = rf::to_pixels(o.w, 8), h = rf::to_pixels(o.h, cell_h);
            if (x < 0 || y < 0 || x + w > rf::to_pixels(p.w, 8) || y + h > rf::to_pixels(p.h, cell_h)) {
                faults.add(o.line, "object " + std::to_string(i) + " reaches outside its parent " +
                                       std::to_string(o.parent) + (cell_h == 16 ? " on 16-pixel cells" : ""));
                return;
            }
        }
    }
}

void finish_tree(const source_tree& t, const resource_source& source, fault_list& faults) {
    if (t.faulty) return;
    if (t.objects.empty()) {
        faults.add(t.line, "tree " + t.name + " has no objects");
        return;
    }
    if (t.objects.size() > rf::max_objects_per_tree) faults.add(t.line, "tree " + t.name + " has too many objects");
    for (const auto& o : t.objects)
        if (o.type == ob::type_image && !source.images.count(o.image))
            faults.add(o.line, "image " + std::to_string(o.image) + " is not defined");
    check_geometry(t, faults);
}

}  // namespace

void check_source(const resource_source& source, fault_list& faults) {
    for (const auto& [index, tree] : source.trees) finish_tree(tree, source, faults);
    if (source.trees.empty()) faults.add(source.last_line, "no trees");
    dense(source.trees, "tree", faults);
    dense(source.images, "image", faults);
    dense(source.strings, "string", faults);
}

}  // namespace rsc

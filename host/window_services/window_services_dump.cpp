// The keys the window services add to a session dump: menu, tree, dialog,
// launches and shell_buffer here; windows and pointer from their parts.
#include <algorithm>
#include <vector>

#include "host/window_services/dump_text.h"
#include "host/window_services/window_services.h"

namespace host {

using namespace objects;

// Registers one closure per dump key; each captures this and reads the state when it is called,
// not at registration. The tree key goes through desktop_tree_json, which gets the tree's address
// from the window manager, walks the object links in emulated memory and returns a flat array in
// which parent numbers carry the nesting.
void window_services::add_dump_keys() {
    events_.add_dump_keys(dumps_);
    windows_.add_dump_keys(dumps_);
    dumps_.add("menu", [this] { return menus_.dump(); });
    dumps_.add("tree", [this] { return desktop_tree_json(); });
    dumps_.add("dialog", [this] { return dialogs_.dump([this](far_address t) { return resource_index_of(t); }); });
    dumps_.add("launches", [this] { return shell_.dump_launches(); });
    dumps_.add("shell_buffer", [this] { return shell_.shell_buffer_text(); });
    dumps_.add("followed_folders", [this] { return follow_.dump(); });
}

// Object 0 of the desktop's tree and every object linked under it, in number order.
nlohmann::json window_services::desktop_tree_json() const {
    windows::words4 w{};
    auto& wm = const_cast<windows::window_manager&>(windows_);
    if (!wm.get(0, windows::attribute::desktop_tree, w)) return nlohmann::json::array();
    // Offset word first, then segment: 0x0010 and 0x2000 give 0x20000010. The 16-bit casts keep a
    // negative word from spreading its sign into the other half.
    far_address tree = far_address(std::uint16_t(w[0])) | (far_address(std::uint16_t(w[1])) << 16);
    if (!tree) return nlohmann::json::array();
    const real_memory& m = machine_.memory;

    struct entry {
        int object, parent;
    };
    std::vector<entry> found{{0, -1}};
    // The list doubles as the work queue, growing while it is walked, so parent is copied out
    // before push_back can move the storage.
    for (std::size_t i = 0; i < found.size() && found.size() < std::size_t(walk_limit); ++i) {
        int parent = found[i].object;
        int child = read_object(m, tree, parent).first_child;
        // The last sibling links back to its parent, which ends the chain: under object 0, links
        // 1, 2, 0 add 1 and 2. The step limit ends a chain that loops among higher numbers.
        for (int steps = 0; child > parent && steps < walk_limit; ++steps) {
            found.push_back({child, parent});
            child = read_object(m, tree, child).next;
        }
    }
    // The walk finds objects level by level, so number order has to be restored here.
    std::sort(found.begin(), found.end(), [](const entry& a, const entry& b) { return a.object < b.object; });

    nlohmann::json out = nlohmann::json::array();
    for (const entry& e : found) {
        tree_object o = read_object(m, tree, e.object);
        ws_rect r = screen_rect_of(m, tree, e.object);
        nlohmann::json j = {{"object", e.object}, {"parent", e.parent}, {"type", o.type},
                            {"state", o.state},   {"flags", o.flags},   {"rect", {r.x, r.y, r.w, r.h}}};
        if (o.type == type_icon) j["label"] = dump_text(object_text(m, tree, e.object));
        out.push_back(j);
    }
    return out;
}

}  // namespace host

#include "host/window_services/resource_store.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "host/machine/memory_map.h"
#include "host/window_services/object_layout.h"
#include "host/window_services/resource_format.h"

namespace host {

namespace rf = resource_format;

namespace {

// A read-only view of the file with the section places worked out from the
// header. Every check reads through it, so nothing is read past the end.
struct file_view {
    std::span<const std::uint8_t> bytes;
    rf::header head{};
    std::uint32_t trees_at = 0, objects_at = 0, texts_at = 0, images_at = 0, strings_at = 0, data_at = 0;

    template <class R>
    R record(std::uint32_t section, std::uint32_t index) const {
        R r;
        std::memcpy(&r, bytes.data() + section + index * sizeof(R), sizeof(R));
        return r;
    }
    const std::uint8_t* data() const { return bytes.data() + data_at; }
    std::uint32_t data_size() const { return head.data_size; }

    // A zero-terminated text at `offset` that lies wholly inside the pool.
    bool text_in_pool(std::uint32_t offset) const {
        if (offset >= data_size()) return false;
        return std::memchr(data() + offset, 0, data_size() - offset) != nullptr;
    }
    bool block_in_pool(std::uint32_t offset, std::uint32_t length) const {
        return offset <= data_size() && length <= data_size() - offset;
    }
};

std::string numbered(const char* what, int n, const std::string& why) {
    return std::string(what) + " " + std::to_string(n) + ": " + why;
}

std::optional<std::string> read_header(std::span<const std::uint8_t> bytes, file_view& v) {
    v.bytes = bytes;
    if (bytes.size() < sizeof(rf::header)) return "shorter than its header";
    std::memcpy(&v.head, bytes.data(), sizeof(rf::header));
    const rf::header& h = v.head;
    if (std::memcmp(h.magic, rf::magic, 4) != 0) return "not a resource file (bad magic)";
    if (h.version != rf::version) return "resource file version " + std::to_string(h.version) + " is not 1";
    if (h.tree_count > rf::max_trees) return "too many trees";
    if (h.object_count > rf::max_objects) return "too many objects";
    if (h.text_count > rf::max_texts) return "too many texts";
    if (h.image_count > rf::max_images) return "too many images";
    if (h.string_count > rf::max_strings) return "too many strings";
    if (h.data_size > rf::max_data) return "data pool too large";

    v.trees_at = sizeof(rf::header);
    v.objects_at = v.trees_at + h.tree_count * sizeof(rf::tree_entry);
    v.texts_at = v.objects_at + h.object_count * sizeof(rf::object_record);
    v.images_at = v.texts_at + h.text_count * sizeof(rf::text_record);
    v.strings_at = v.images_at + h.image_count * sizeof(rf::image_record);
    v.data_at = v.strings_at + h.string_count * 4u;
    const std::uint32_t expected = v.data_at + h.data_size;
    if (h.file_size != expected) return "header sizes do not add up";
    if (bytes.size() < expected)
        return "truncated (" + std::to_string(bytes.size()) + " of " + std::to_string(expected) + " bytes)";
    if (bytes.size() > expected) return "longer than its header says";
    return std::nullopt;
}

bool fits16(int v) {
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

// Checks the links of one tree: every link in range, and the walk from the
// root reaches each object once, children numbered above their parent, the
// last child linking back to it.
std::optional<std::string> check_links(const file_view& v, std::uint32_t first, int count) {
    std::vector<rf::object_record> o(count);
    for (int i = 0; i < count; ++i) o[i] = v.record<rf::object_record>(v.objects_at, first + i);
    for (int i = 0; i < count; ++i) {
        for (int link : {o[i].next, o[i].first_child, o[i].last_child})
            if (link < -1 || link >= count) return numbered("object", i, "link out of range");
        if ((o[i].first_child == -1) != (o[i].last_child == -1))
            return numbered("object", i, "first and last child disagree");
    }
    std::vector<bool> seen(count, false);
    std::vector<int> stack{0};
    seen[0] = true;
    while (!stack.empty()) {
        const int parent = stack.back();
        stack.pop_back();
        int child = o[parent].first_child;
        int last = -1;
        while (child != -1 && child > parent) {
            if (seen[child]) return numbered("object", child, "linked twice");
            seen[child] = true;
            stack.push_back(child);
            last = child;
            child = o[child].next;
        }
        if (last != -1 && (child != parent || o[parent].last_child != last))
            return numbered("object", parent, "children do not link back to it");
    }
    if (o[0].next != -1) return "root has a sibling";
    for (int i = 0; i < count; ++i)
        if (!seen[i]) return numbered("object", i, "not reachable from the root");
    return std::nullopt;
}

std::optional<std::string> check_object(const file_view& v, const rf::object_record& o) {
    namespace ob = objects;
    switch (o.type) {
        case ob::type_box:
        case ob::type_root:
            return std::nullopt;
        case ob::type_text:
        case ob::type_edit_text:
            if (o.spec >= v.head.text_count) return "text index out of range";
            return std::nullopt;
        case ob::type_button:
        case ob::type_string:
        case ob::type_title:
        case ob::type_group:
            if (!v.text_in_pool(o.spec)) return "text outside the data pool";
            return std::nullopt;
        case ob::type_image:
            if (o.spec >= v.head.image_count) return "image index out of range";
            return std::nullopt;
        default:
            return "type " + std::to_string(o.type) + " cannot come from a resource file";
    }
}

std::optional<std::string> check_file(const file_view& v) {
    const rf::header& h = v.head;
    std::uint32_t next_object = 0;
    for (int t = 0; t < h.tree_count; ++t) {
        const auto e = v.record<rf::tree_entry>(v.trees_at, t);
        if (e.object_count == 0 || e.object_count > rf::max_objects_per_tree)
            return numbered("tree", t, "bad object count");
        if (e.first_object != next_object || e.first_object + e.object_count > h.object_count)
            return numbered("tree", t, "objects out of range");
        next_object += e.object_count;
        for (int i = 0; i < e.object_count; ++i) {
            const auto o = v.record<rf::object_record>(v.objects_at, e.first_object + i);
            if (auto why = check_object(v, o)) return numbered("tree", t, numbered("object", i, *why));
        }
        if (auto why = check_links(v, e.first_object, e.object_count)) return numbered("tree", t, *why);
    }
    if (next_object != h.object_count) return "objects outside every tree";

    for (int i = 0; i < h.text_count; ++i) {
        const auto r = v.record<rf::text_record>(v.texts_at, i);
        if (r.text_length < 1 || !v.block_in_pool(r.text, std::uint32_t(r.text_length)) ||
            std::memchr(v.data() + r.text, 0, std::uint32_t(r.text_length)) == nullptr)
            return numbered("text", i, "buffer outside the data pool or unterminated");
        if (r.template_text != rf::no_offset &&
            (!v.text_in_pool(r.template_text) ||
             std::strlen(reinterpret_cast<const char*>(v.data() + r.template_text)) + 1 !=
                 std::size_t(r.template_length)))
            return numbered("text", i, "bad template");
        if (r.validation != rf::no_offset && !v.text_in_pool(r.validation))
            return numbered("text", i, "bad validation string");
    }
    for (int i = 0; i < h.image_count; ++i) {
        const auto r = v.record<rf::image_record>(v.images_at, i);
        if (r.bytes_per_line <= 0 || r.bytes_per_line % 2 != 0 || r.height <= 0 ||
            !v.block_in_pool(r.data, std::uint32_t(r.bytes_per_line) * std::uint32_t(r.height)))
            return numbered("image", i, "bitmap outside the data pool");
    }
    for (int i = 0; i < h.string_count; ++i) {
        std::uint32_t offset;
        std::memcpy(&offset, v.bytes.data() + v.strings_at + i * 4u, 4);
        if (!v.text_in_pool(offset)) return numbered("string", i, "outside the data pool");
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> resource_store::load(machine& m, std::span<const std::uint8_t> file, resource_cells cells) {
    file_view v;
    if (auto why = read_header(file, v)) return why;
    if (auto why = check_file(v)) return why;
    const rf::header& h = v.head;

    // Layout in memory: objects, text descriptors, image descriptors, pool.
    const std::uint32_t objects_size = h.object_count * std::uint32_t(sizeof(objects::tree_object));
    const std::uint32_t texts_size = h.text_count * std::uint32_t(sizeof(objects::text_descriptor));
    const std::uint32_t images_size = h.image_count * std::uint32_t(sizeof(objects::image_descriptor));
    const std::uint32_t total = objects_size + texts_size + images_size + h.data_size;

    // Work out the pixel rectangles first: a layout that does not fit 16 bits
    // is refused before any memory is touched.
    std::vector<objects::tree_object> laid(h.object_count);
    for (int i = 0; i < h.object_count; ++i) {
        const auto r = v.record<rf::object_record>(v.objects_at, i);
        objects::tree_object& o = laid[i];
        o.next = r.next;
        o.first_child = r.first_child;
        o.last_child = r.last_child;
        o.type = r.type;
        o.flags = r.flags;
        o.state = r.state;
        o.spec = r.spec;
        const int x = rf::to_pixels(r.x, cells.width), y = rf::to_pixels(r.y, cells.height);
        const int w = rf::to_pixels(r.w, cells.width), hh = rf::to_pixels(r.h, cells.height);
        if (!fits16(x) || !fits16(y) || !fits16(w) || !fits16(hh) || w < 0 || hh < 0)
            return numbered("object", i, "does not fit the screen coordinates");
        o.x = std::int16_t(x);
        o.y = std::int16_t(y);
        o.w = std::int16_t(w);
        o.h = std::int16_t(hh);
    }

    // Reuse our block when the new file fits it (the shell loads the same
    // file at every start); otherwise take a new one.
    std::uint32_t start;
    if (loaded_ && total <= region_size_) {
        start = region_start_;
    } else {
        // Grow in place when our block is the last one and the larger one
        // still fits; the old contents stay until the new ones are written.
        const bool last = loaded_ && m.services_mark() == region_start_ + region_size_;
        if (last && region_start_ + total <= memory_map::services_area_end) m.services_release_to(region_start_);
        const far_address a = m.services_allocate(total);
        if (a == 0) return "does not fit the services' memory (" + std::to_string(total) + " bytes)";
        start = linear_of(a);
        region_start_ = start;
        region_size_ = total;
    }
    const std::uint32_t objects_at = start;
    const std::uint32_t texts_at = objects_at + objects_size;
    const std::uint32_t images_at = texts_at + texts_size;
    const std::uint32_t data_at = images_at + images_size;
    auto data_far = [&](std::uint32_t offset) { return far_of_linear(data_at + offset); };
    auto optional_far = [&](std::uint32_t offset) { return offset == rf::no_offset ? 0 : data_far(offset); };

    real_memory& mem = m.memory;
    mem.write_block(far_of_linear(data_at), v.data(), h.data_size);
    for (int i = 0; i < h.text_count; ++i) {
        const auto r = v.record<rf::text_record>(v.texts_at, i);
        objects::text_descriptor d{};
        d.text = data_far(r.text);
        d.template_text = optional_far(r.template_text);
        d.validation = optional_far(r.validation);
        d.text_length = r.text_length;
        d.template_length = r.template_length;
        d.font = r.font;
        d.justify = r.justify;
        d.colour = r.colour;
        objects::write_record(mem, far_of_linear(texts_at + i * std::uint32_t(sizeof d)), d);
    }
    images_.clear();
    for (int i = 0; i < h.image_count; ++i) {
        const auto r = v.record<rf::image_record>(v.images_at, i);
        objects::image_descriptor d{};
        d.data = data_far(r.data);
        d.bytes_per_line = r.bytes_per_line;
        d.height = r.height;
        d.x = r.x;
        d.y = r.y;
        d.colour = r.colour;
        const far_address at = far_of_linear(images_at + i * std::uint32_t(sizeof d));
        objects::write_record(mem, at, d);
        images_.push_back(at);
    }
    std::vector<bool> centred(h.image_count, false);
    for (int i = 0; i < h.object_count; ++i) {
        objects::tree_object& o = laid[i];
        switch (o.type) {
            case objects::type_text:
            case objects::type_edit_text:
                o.spec = far_of_linear(texts_at + o.spec * std::uint32_t(sizeof(objects::text_descriptor)));
                break;
            case objects::type_button:
            case objects::type_string:
            case objects::type_title:
            case objects::type_group:
                o.spec = data_far(o.spec);
                break;
            case objects::type_image: {
                // The picture is drawn centred in the first object showing
                // it; only here are both sizes known in pixels.
                const std::uint32_t index = o.spec;
                o.spec = images_[index];
                if (!centred[index]) {
                    centred[index] = true;
                    const auto r = v.record<rf::image_record>(v.images_at, index);
                    const int dx = std::max(0, (o.w - r.bytes_per_line * 8) / 2) + r.x;
                    const int dy = std::max(0, (o.h - r.height) / 2) + r.y;
                    mem.write16(far_of_linear(linear_of(o.spec) + offsetof(objects::image_descriptor, x)),
                                std::uint16_t(dx));
                    mem.write16(far_of_linear(linear_of(o.spec) + offsetof(objects::image_descriptor, y)),
                                std::uint16_t(dy));
                }
                break;
            }
            default:
                break;
        }
        objects::write_record(mem, far_of_linear(objects_at + i * std::uint32_t(sizeof o)), o);
    }
    trees_.clear();
    for (int t = 0; t < h.tree_count; ++t) {
        const auto e = v.record<rf::tree_entry>(v.trees_at, t);
        trees_.push_back(
            {far_of_linear(objects_at + e.first_object * std::uint32_t(sizeof(objects::tree_object))), e.object_count});
    }
    strings_.clear();
    for (int i = 0; i < h.string_count; ++i) {
        std::uint32_t offset;
        std::memcpy(&offset, v.bytes.data() + v.strings_at + i * 4u, 4);
        strings_.push_back(data_far(offset));
    }
    loaded_ = true;
    return std::nullopt;
}

far_address resource_store::item(int type, int index) const {
    if (index < 0) return 0;
    switch (type) {
        case resource_tree:
            return std::size_t(index) < trees_.size() ? trees_[index].address : 0;
        case resource_image:
            return std::size_t(index) < images_.size() ? images_[index] : 0;
        case resource_string:
            return std::size_t(index) < strings_.size() ? strings_[index] : 0;
        default:
            return 0;
    }
}

int resource_store::objects_in_tree(int tree) const {
    return tree >= 0 && std::size_t(tree) < trees_.size() ? trees_[tree].count : 0;
}

}  // namespace host

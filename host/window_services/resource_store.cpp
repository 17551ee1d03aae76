/*
 * Checks a resource file held in memory, converts its cell coordinates to pixels and writes it
 * into the machine's memory in the form programs use, with far addresses in place of indexes and
 * pool offsets. load runs the steps in a fixed order: header, contents, layout, region, writing,
 * lookup tables. Later steps index without testing, because the checks before them have already
 * bounded the counts, indexes and offsets. The lookups by type and number answer from the tables
 * the last load filled. Failures travel as text, and an empty optional means success.
 */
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
    // Borrowed from the caller, whose buffer must outlive the view.
    std::span<const std::uint8_t> bytes;
    rf::header head{};
    // Byte offsets from the start of the file, valid once read_header has succeeded.
    std::uint32_t trees_at = 0, objects_at = 0, texts_at = 0, images_at = 0, strings_at = 0, data_at = 0;

    // Copies the record out, since its place in the file need not be aligned for R. The index is
    // not tested here: callers keep it below the section's count.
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
        // An offset equal to the size has no byte behind it, so even an empty text needs its zero
        // inside the pool.
        if (offset >= data_size()) return false;
        return std::memchr(data() + offset, 0, data_size() - offset) != nullptr;
    }
    bool block_in_pool(std::uint32_t offset, std::uint32_t length) const {
        // Subtracting avoids a sum that wraps: offset 10 plus length 0xFFFFFFFF would come out as
        // 9 and pass.
        return offset <= data_size() && length <= data_size() - offset;
    }
};

std::string numbered(const char* what, int n, const std::string& why) {
    return std::string(what) + " " + std::to_string(n) + ": " + why;
}

// Fills the view as it goes, so `v` is complete only when nothing is returned.
std::optional<std::string> read_header(std::span<const std::uint8_t> bytes, file_view& v) {
    v.bytes = bytes;
    if (bytes.size() < sizeof(rf::header)) return "shorter than its header";
    std::memcpy(&v.head, bytes.data(), sizeof(rf::header));
    const rf::header& h = v.head;
    if (std::memcmp(h.magic, rf::magic, 4) != 0) return "not a resource file (bad magic)";
    if (h.version != rf::version) return "resource file version " + std::to_string(h.version) + " is not 1";
    // The limits come before the sums below. With all counts at their limit the file is 189952
    // bytes, so the 32-bit offsets cannot wrap.
    if (h.tree_count > rf::max_trees) return "too many trees";
    if (h.object_count > rf::max_objects) return "too many objects";
    if (h.text_count > rf::max_texts) return "too many texts";
    if (h.image_count > rf::max_images) return "too many images";
    if (h.string_count > rf::max_strings) return "too many strings";
    if (h.data_size > rf::max_data) return "data pool too large";

    // Each section starts where the one before it ends. One tree, two objects and one text,
    // without images or strings, put the trees at 32, the objects at 36, the text at 100 and the
    // pool at 124.
    v.trees_at = sizeof(rf::header);
    v.objects_at = v.trees_at + h.tree_count * sizeof(rf::tree_entry);
    v.texts_at = v.objects_at + h.object_count * sizeof(rf::object_record);
    v.images_at = v.texts_at + h.text_count * sizeof(rf::text_record);
    v.strings_at = v.images_at + h.image_count * sizeof(rf::image_record);
    v.data_at = v.strings_at + h.string_count * 4u;
    const std::uint32_t expected = v.data_at + h.data_size;
    // The header is first held against its own counts and then against the real length, which
    // tells a damaged header from a cut file.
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
    // `count` must be at least 1, since the walk starts at object 0; check_file refuses empty
    // trees before calling this.
    std::vector<rf::object_record> o(count);
    for (int i = 0; i < count; ++i) o[i] = v.record<rf::object_record>(v.objects_at, first + i);
    for (int i = 0; i < count; ++i) {
        // Ranges are settled for the whole tree first, so the walk can use any link other than -1
        // as an index.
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
        // The last sibling's `next` names the parent, which is not above itself and so ends the
        // loop. For a root 0 with children 1 and 2, object 1 links to 2 and 2 links to 0; the loop
        // stops at 0 with `last` 2, which must equal the root's last_child.
        while (child != -1 && child > parent) {
            // This also stops a ring of siblings: 1 to 2 and back to 1 fails on the second visit
            // to 1.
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
    // Objects 3 and 4 that link just to each other have links in range, yet the walk from the root
    // misses them.
    for (int i = 0; i < count; ++i)
        if (!seen[i]) return numbered("object", i, "not reachable from the root");
    return std::nullopt;
}

// What `spec` means depends on the type, so each group has its own test. write_objects relies on
// these when it turns `spec` into an address or indexes its image flags, and a type added here
// needs a case there if its `spec` is to become an address.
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
    // Trees must take the object table in order, without gaps or overlaps: trees of 3 and 5
    // objects start at 0 and 3, and the header must then count 8 objects.
    std::uint32_t next_object = 0;
    for (int t = 0; t < h.tree_count; ++t) {
        const auto e = v.record<rf::tree_entry>(v.trees_at, t);
        if (e.object_count == 0 || e.object_count > rf::max_objects_per_tree)
            return numbered("tree", t, "bad object count");
        // The sum is formed as int, so 65535 plus 2 does not wrap round to 1.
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
        // The order matters: the signed length is known to be positive before it is cast, and the
        // block is known to lie in the pool before memchr reads it. The zero must fall within the
        // buffer, so a length of 5 holds at most 4 characters.
        if (r.text_length < 1 || !v.block_in_pool(r.text, std::uint32_t(r.text_length)) ||
            std::memchr(v.data() + r.text, 0, std::uint32_t(r.text_length)) == nullptr)
            return numbered("text", i, "buffer outside the data pool or unterminated");
        // The recorded length counts the zero, so a template of 8 characters must say 9.
        // text_in_pool comes first because strlen needs a zero to stop at.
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
        // A line must be a whole number of 16-bit words. Both sizes are positive by the time they
        // are cast, and the product of two 16-bit signed values fits 32 bits.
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

// The pixel rectangles and links of every object; nothing when a layout
// does not fit 16 bits.
std::optional<std::string> lay_out_objects(const file_view& v, resource_cells cells,
                                           std::vector<objects::tree_object>& laid) {
    // One entry for each object of the file in table order, across all trees, so write_objects can
    // use the same index.
    laid.assign(v.head.object_count, {});
    for (int i = 0; i < v.head.object_count; ++i) {
        const auto r = v.record<rf::object_record>(v.objects_at, i);
        objects::tree_object& o = laid[i];
        // Links are numbers within the tree, so they stay right wherever the tree is placed.
        o.next = r.next;
        o.first_child = r.first_child;
        o.last_child = r.last_child;
        o.type = r.type;
        o.flags = r.flags;
        o.state = r.state;
        // Still the file's index or pool offset; write_objects turns it into an address once the
        // placement is known.
        o.spec = r.spec;
        // 12 eighths plus 3 pixels give 27 with a cell of 16 and 15 with a cell of 8.
        const int x = rf::to_pixels(r.x, cells.width), y = rf::to_pixels(r.y, cells.height);
        const int w = rf::to_pixels(r.w, cells.width), h = rf::to_pixels(r.h, cells.height);
        // Tested as int, before the casts below could cut the value. Positions may be negative,
        // sizes may not.
        if (!fits16(x) || !fits16(y) || !fits16(w) || !fits16(h) || w < 0 || h < 0)
            return numbered("object", i, "does not fit the screen coordinates");
        o.x = std::int16_t(x);
        o.y = std::int16_t(y);
        o.w = std::int16_t(w);
        o.h = std::int16_t(h);
    }
    return std::nullopt;
}

// Where each part goes in memory: objects, text descriptors, image
// descriptors, the pool.
struct placement {
    // Linear addresses in the machine's memory, unlike the members of the same names in file_view,
    // which count from the start of the file.
    std::uint32_t objects_at, texts_at, images_at, data_at;

    // Must add up the same parts as the constructor lays out, since load reserves this many bytes
    // and then writes by the constructor's addresses.
    static std::uint32_t size_of(const rf::header& h) {
        return h.object_count * std::uint32_t(sizeof(objects::tree_object)) +
               h.text_count * std::uint32_t(sizeof(objects::text_descriptor)) +
               h.image_count * std::uint32_t(sizeof(objects::image_descriptor)) + h.data_size;
    }
    // Members are initialised in the order they are declared, and each start is worked out from
    // the one before, so the declaration order must stay as it is.
    placement(std::uint32_t start, const rf::header& h)
        : objects_at(start),
          texts_at(objects_at + h.object_count * std::uint32_t(sizeof(objects::tree_object))),
          images_at(texts_at + h.text_count * std::uint32_t(sizeof(objects::text_descriptor))),
          data_at(images_at + h.image_count * std::uint32_t(sizeof(objects::image_descriptor))) {}

    far_address data(std::uint32_t offset) const { return far_of_linear(data_at + offset); }
    // A part the file leaves out becomes the far address 0.
    far_address optional_data(std::uint32_t offset) const { return offset == rf::no_offset ? 0 : data(offset); }
    // The index counts through the whole object table, not within one tree.
    far_address object(std::uint32_t index) const {
        return far_of_linear(objects_at + index * std::uint32_t(sizeof(objects::tree_object)));
    }
    far_address text(std::uint32_t index) const {
        return far_of_linear(texts_at + index * std::uint32_t(sizeof(objects::text_descriptor)));
    }
    far_address image(std::uint32_t index) const {
        return far_of_linear(images_at + index * std::uint32_t(sizeof(objects::image_descriptor)));
    }
};

// Record i becomes descriptor i, which is what lets at.text(o.spec) find the right one later.
void write_texts(real_memory& mem, const file_view& v, const placement& at) {
    for (int i = 0; i < v.head.text_count; ++i) {
        const auto r = v.record<rf::text_record>(v.texts_at, i);
        objects::text_descriptor d{};
        d.text = at.data(r.text);
        d.template_text = at.optional_data(r.template_text);
        d.validation = at.optional_data(r.validation);
        d.text_length = r.text_length;
        d.template_length = r.template_length;
        d.font = r.font;
        d.justify = r.justify;
        d.colour = r.colour;
        objects::write_record(mem, at.text(i), d);
    }
}

void write_images(real_memory& mem, const file_view& v, const placement& at) {
    for (int i = 0; i < v.head.image_count; ++i) {
        const auto r = v.record<rf::image_record>(v.images_at, i);
        objects::image_descriptor d{};
        d.data = at.data(r.data);
        d.bytes_per_line = r.bytes_per_line;
        d.height = r.height;
        // The file's own offset goes in first; centre_image replaces it for an image that some
        // object shows.
        d.x = r.x;
        d.y = r.y;
        d.colour = r.colour;
        objects::write_record(mem, at.image(i), d);
    }
}

// The picture is drawn centred in the first object showing it; only here
// are both sizes known in pixels.
void centre_image(real_memory& mem, const file_view& v, const objects::tree_object& o, std::uint32_t index,
                  far_address descriptor) {
    // The offset is read from the file again and added to the centring. A line of 4 bytes is 32
    // pixels, so in an object 64 wide with x 2 the picture starts at 16 + 2 = 18. A picture larger
    // than its object gets 0 for the centring part instead of a negative value.
    const auto r = v.record<rf::image_record>(v.images_at, index);
    const int dx = std::max(0, (o.w - r.bytes_per_line * 8) / 2) + r.x;
    const int dy = std::max(0, (o.h - r.height) / 2) + r.y;
    // Just these two fields are rewritten, so the descriptor must already be in memory.
    mem.write16(far_of_linear(linear_of(descriptor) + offsetof(objects::image_descriptor, x)), std::uint16_t(dx));
    mem.write16(far_of_linear(linear_of(descriptor) + offsetof(objects::image_descriptor, y)), std::uint16_t(dy));
}

// The objects, each spec turned from an index or pool offset into the far
// address of what it names.
void write_objects(real_memory& mem, const file_view& v, const placement& at, std::vector<objects::tree_object>& laid) {
    // One flag for each image, not each object: objects that show the same image share its
    // descriptor, and a second one must not move the picture the first has placed.
    std::vector<bool> centred(v.head.image_count, false);
    for (int i = 0; i < v.head.object_count; ++i) {
        objects::tree_object& o = laid[i];
        switch (o.type) {
            case objects::type_text:
            case objects::type_edit_text:
                o.spec = at.text(o.spec);
                break;
            case objects::type_button:
            case objects::type_string:
            case objects::type_title:
            case objects::type_group:
                o.spec = at.data(o.spec);
                break;
            case objects::type_image: {
                // Kept apart because `spec` is overwritten on the next line while the index is
                // still needed.
                const std::uint32_t index = o.spec;
                o.spec = at.image(index);
                if (!centred[index]) {
                    centred[index] = true;
                    centre_image(mem, v, o, index, o.spec);
                }
                break;
            }
            // Boxes and roots hold their appearance in `spec`, not a reference, so it is written
            // unchanged.
            default:
                break;
        }
        objects::write_record(mem, at.object(i), o);
    }
}

}  // namespace

// Sets `start` to the linear address of a block of at least `total` bytes, or returns the reason
// and leaves `start` alone.
std::optional<std::string> resource_store::take_region(machine& m, std::uint32_t total, std::uint32_t& start) {
    // Reuse our block when the new file fits it (the shell loads the same
    // file at every start); otherwise take a new one.
    if (loaded_ && total <= region_size_) {
        // region_size_ keeps the block's full size: after 7000 bytes go into a block of 9000, a
        // later file of 8500 still fits.
        start = region_start_;
        return std::nullopt;
    }
    // Grow in place when our block is the last one and the larger one
    // still fits; the old contents stay until the new ones are written.
    const bool last = loaded_ && m.services_mark() == region_start_ + region_size_;
    if (last && region_start_ + total <= memory_map::services_area_end) m.services_release_to(region_start_);
    const far_address a = m.services_allocate(total);
    if (a == 0) return "does not fit the services' memory (" + std::to_string(total) + " bytes)";
    start = linear_of(a);
    region_start_ = start;
    region_size_ = total;
    return std::nullopt;
}

// Replaces the store's contents with `file`. Nothing points into `file` afterwards, as the pool is
// copied and the tables hold addresses in the machine's memory.
std::optional<std::string> resource_store::load(machine& m, std::span<const std::uint8_t> file, resource_cells cells) {
    // 1. The whole file checked, and laid out in pixels, before any memory
    // is touched.
    file_view v;
    if (auto why = read_header(file, v)) return why;
    if (auto why = check_file(v)) return why;
    const rf::header& h = v.head;
    std::vector<objects::tree_object> laid;
    if (auto why = lay_out_objects(v, cells, laid)) return why;

    // 2. The block in the services area.
    std::uint32_t start = 0;
    // The returns above happen before the machine or the store has changed, so a file they refuse
    // leaves the earlier contents in use.
    if (auto why = take_region(m, placement::size_of(h), start)) return why;
    const placement at(start, h);

    // 3. The pool, the descriptors and the objects written into it.
    real_memory& mem = m.memory;
    // The pool is copied whole and unchanged, so a file offset plus data_at is the new place of
    // its text or bitmap.
    mem.write_block(far_of_linear(at.data_at), v.data(), h.data_size);
    write_texts(mem, v, at);
    write_images(mem, v, at);
    // Has to follow write_images, because centring an image changes a descriptor already written.
    write_objects(mem, v, at, laid);

    // 4. The items that 112 hands out.
    images_.clear();
    for (int i = 0; i < h.image_count; ++i) images_.push_back(at.image(i));
    // The tables are rebuilt from nothing at each load, since old addresses may now lie in the
    // middle of other data.
    trees_.clear();
    for (int t = 0; t < h.tree_count; ++t) {
        const auto e = v.record<rf::tree_entry>(v.trees_at, t);
        // A tree is known by the address of its first object, the root; the count is kept for
        // objects_in_tree.
        trees_.push_back({at.object(e.first_object), e.object_count});
    }
    strings_.clear();
    for (int i = 0; i < h.string_count; ++i) {
        std::uint32_t offset;
        std::memcpy(&offset, v.bytes.data() + v.strings_at + i * 4u, 4);
        strings_.push_back(at.data(offset));
    }
    // From now on take_region may reuse the recorded block.
    loaded_ = true;
    return std::nullopt;
}

// Returns 0 for an unknown type or a number outside its table.
far_address resource_store::item(int type, int index) const {
    // Has to come before the casts below, which would turn -1 into a huge number.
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
    // 0 stands for no such tree; a loaded tree has at least one object, because check_file refuses
    // empty ones.
    return tree >= 0 && std::size_t(tree) < trees_.size() ? trees_[tree].count : 0;
}

}  // namespace host

/*
 * Flattens the model into record tables and one byte pool, then writes the file from them. Trees,
 * images and strings leave their maps in index order, and since check_source refuses gaps, the
 * place in each table equals the index used in the source. Texts and bitmaps are referred to by
 * their offset in the pool. The header's counts and sizes come from the finished tables and pool,
 * so it is filled last although it is written first. The source must have passed read_source and
 * check_source without a fault.
 */
#include "tools/resource_compiler/resource_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/window_services/object_layout.h"
#include "host/window_services/resource_format.h"

namespace rsc {

namespace ob = host::objects;
namespace rf = host::resource_format;

namespace {

// Splits the word by hand, so the low byte comes first on any machine.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Appends the struct's bytes as they lie in memory, so a field added, moved or widened in a record
// changes the file format. R must be trivially copyable.
template <class R>
void put_record(std::vector<std::uint8_t>& out, const R& r) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
    out.insert(out.end(), p, p + sizeof(R));
}

}  // namespace

std::vector<std::uint8_t> write_resource_file(const resource_source& source, fault_list& faults) {
    std::vector<std::uint8_t> pool;
    // Appends a zero-ended text and returns its offset from the start of the pool. The space taken
    // is the larger of size and length plus one, filled up with zeros: "OK" takes 3 bytes, an
    // empty text with size 64 takes 64. Equal texts are not shared, so each has its own buffer.
    auto add_text = [&](const std::string& s, int size = 0) {
        const std::uint32_t at = std::uint32_t(pool.size());
        pool.insert(pool.end(), s.begin(), s.end());
        pool.resize(at + std::max<std::size_t>(s.size() + 1, std::size_t(size)), 0);
        return at;
    };

    std::vector<rf::tree_entry> tree_table;
    std::vector<rf::object_record> objects;
    std::vector<rf::text_record> texts;
    for (const auto& [index, t] : source.trees) {
        // Must come before the tree's objects are added, as it records where they start in the
        // common table. Trees of 3 and 5 objects give (0, 3) and (3, 5).
        tree_table.push_back({std::uint16_t(objects.size()), std::uint16_t(t.objects.size())});
        for (std::size_t i = 0; i < t.objects.size(); ++i) {
            const source_object& o = t.objects[i];
            rf::object_record r{};
            // Only the root keeps -1. Links are numbers within the tree, and the last child leads
            // back to its parent: if 0 holds 1 and 3, and 1 holds 2, then next is 3 for object 1,
            // 0 for object 3 and 1 for object 2.
            r.next = std::int16_t(-1);
            if (o.parent >= 0) {
                const auto& siblings = t.objects[o.parent].children;
                auto at = std::find(siblings.begin(), siblings.end(), int(i));
                r.next = std::int16_t(at + 1 == siblings.end() ? o.parent : *(at + 1));
            }
            r.first_child = std::int16_t(o.children.empty() ? -1 : o.children.front());
            r.last_child = std::int16_t(o.children.empty() ? -1 : o.children.back());
            r.type = o.type;
            // The mark goes to the last object in record order, whatever its depth.
            r.flags = std::uint16_t(o.flags | (i + 1 == t.objects.size() ? ob::flag_last : 0));
            r.state = o.state;
            r.x = o.x;
            r.y = o.y;
            r.w = o.w;
            r.h = o.h;
            // The meaning of spec depends on the type: the packed look of a box, a place in the
            // text table, an image index, or a pool offset.
            switch (o.type) {
                case ob::type_box:
                case ob::type_root:
                    r.spec = ob::box::make(o.fill, o.pattern, o.border, o.ink, o.frame);
                    break;
                case ob::type_text:
                case ob::type_edit_text: {
                    rf::text_record d{};
                    // read_object_line has already made o.size larger than the text, and the whole
                    // buffer is reserved here. Template and validation get just their length and
                    // the ending zero.
                    d.text = add_text(o.text.value_or(""), o.size);
                    d.text_length = std::int16_t(o.size);
                    // A missing text needs its own mark, since 0 is the offset of the first text
                    // in the pool.
                    d.template_text = o.template_text ? add_text(*o.template_text) : rf::no_offset;
                    d.template_length = std::int16_t(o.template_text ? o.template_text->size() + 1 : 0);
                    d.validation = o.validation ? add_text(*o.validation) : rf::no_offset;
                    d.font = std::uint16_t(o.font);
                    d.justify = std::uint16_t(o.justify);
                    d.colour = std::uint16_t(o.ink);
                    r.spec = std::uint32_t(texts.size());
                    texts.push_back(d);
                    break;
                }
                case ob::type_image:
                    r.spec = std::uint32_t(o.image);
                    break;
                default:
                    // The caption types end up here. read_object_line refuses them without a text,
                    // so the optional is filled.
                    r.spec = add_text(*o.text);
                    break;
            }
            objects.push_back(r);
        }
    }
    std::vector<rf::image_record> images;
    for (const auto& [index, img] : source.images) {
        // Bitmaps are made of 16-bit words and start at an even offset, which the texts before
        // them may not leave.
        if (pool.size() % 2) pool.push_back(0);
        const int width = int(img.rows.empty() ? 0 : img.rows[0].size());
        // Rows are padded to whole words: width 16 gives 2 bytes, width 17 gives 4.
        const int bytes_per_line = (width + 15) / 16 * 2;
        rf::image_record r{};
        r.data = std::uint32_t(pool.size());
        r.bytes_per_line = std::int16_t(bytes_per_line);
        r.height = std::int16_t(img.rows.size());
        r.colour = std::uint16_t(img.ink);
        for (const std::string& row : img.rows) {
            // Standard format: 16-bit words, low byte first, bit 15 leftmost.
            for (int word = 0; word < bytes_per_line / 2; ++word) {
                std::uint16_t bits = 0;
                for (int b = 0; b < 16; ++b) {
                    const int x = word * 16 + b;
                    // Padding pixels stay 0. The row "..##.." gives 0x3000, stored as the bytes 00
                    // and 30.
                    if (x < width && row[x] == '#') bits |= std::uint16_t(0x8000 >> b);
                }
                put16(pool, bits);
            }
        }
        if (img.rows.empty()) faults.add(img.line, "image " + std::to_string(index) + " has no rows");
        images.push_back(r);
    }
    std::vector<std::uint32_t> string_table;
    for (const auto& [index, s] : source.strings) string_table.push_back(add_text(s.text));

    if (pool.size() > rf::max_data)
        faults.add(1, "the data pool is larger than " + std::to_string(rf::max_data) + " bytes");
    if (objects.size() > rf::max_objects || texts.size() > rf::max_texts || images.size() > rf::max_images ||
        string_table.size() > rf::max_strings || tree_table.size() > rf::max_trees)
        faults.add(1, "more items than a resource file may hold");
    // Also stops here for an image without rows, reported in the loop above.
    if (!faults.empty()) return {};

    rf::header h{};
    std::memcpy(h.magic, rf::magic, 4);
    h.version = rf::version;
    h.tree_count = std::uint16_t(tree_table.size());
    h.object_count = std::uint16_t(objects.size());
    h.text_count = std::uint16_t(texts.size());
    h.image_count = std::uint16_t(images.size());
    h.string_count = std::uint16_t(string_table.size());
    h.data_size = std::uint32_t(pool.size());
    // Must agree with the writes below; a string's entry is just its 4-byte pool offset.
    h.file_size = std::uint32_t(sizeof h + tree_table.size() * sizeof(rf::tree_entry) +
                                objects.size() * sizeof(rf::object_record) + texts.size() * sizeof(rf::text_record) +
                                images.size() * sizeof(rf::image_record) + string_table.size() * 4 + pool.size());
    std::vector<std::uint8_t> out;
    put_record(out, h);
    for (const auto& r : tree_table) put_record(out, r);
    for (const auto& r : objects) put_record(out, r);
    for (const auto& r : texts) put_record(out, r);
    for (const auto& r : images) put_record(out, r);
    for (std::uint32_t s : string_table) put_record(out, s);
    // Offsets count from the start of the pool, so the size of the tables before it does not shift
    // them.
    out.insert(out.end(), pool.begin(), pool.end());
    return out;
}

}  // namespace rsc

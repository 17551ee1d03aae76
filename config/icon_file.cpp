#include "config/icon_file.h"

#include <algorithm>

#include "config/config_storage.h"
#include "config/config_text.h"
#include "frame/frame.h"
#include "platform/dos_calls.h"
#include "platform/drawing.h"
#include "platform/far_memory.h"
#include "platform/text.h"
#include "platform/window_calls.h"

namespace {

constexpr std::uint32_t end_mark = 0xFFFFFFFF;

// Reads exactly `count` bytes; false on a disk error or a short file.
bool read_exactly(std::uint16_t handle, std::uint16_t count, far_address buffer) {
    const std::uint16_t got = dos_read(handle, count, buffer);
    return !dos_error_flag() && got == count;
}

void release_icons(config_storage& c) {
    if (c.icon_mask_copies) dos_free(c.icon_mask_copies);
    if (c.icon_bitmaps) dos_free(c.icon_bitmaps);
    c.icon_mask_copies = c.icon_bitmaps = 0;
    c.icon_count = 0;
}

// A refused file leaves no memory held and no records loaded.
std::int16_t give_up(std::uint16_t handle, config_storage& c) {
    release_icons(c);
    dos_close(handle);
    return 0;
}

// Checks the records against the data and counts them; the number of
// bitmaps they use, or 0 when the file must be refused.
int check_records(config_storage& c) {
    int count = 0;
    while (count < icon_record_count && c.icon_table[count].mask != end_mark) ++count;
    c.icon_count = std::int16_t(count);
    if (count == 0) return 0;
    const icon_descriptor& first = c.icon_table[0];
    if (first.icon_w <= 0 || first.icon_w % 16 != 0 || first.icon_h <= 0) return 0;
    const std::uint32_t bytes = 2u * ((std::uint32_t(first.icon_w) * std::uint32_t(first.icon_h)) / 16u);
    if (bytes == 0 || bytes > 0xFFFF) return 0;
    c.bitmap_bytes = std::uint16_t(bytes);
    int highest = 0;
    for (int j = 0; j < count; ++j) {
        const icon_descriptor& r = c.icon_table[j];
        // A bitmap number is a word followed by a zero word.
        if (r.mask >= std::uint32_t(icon_bitmap_limit) || r.image >= std::uint32_t(icon_bitmap_limit)) return 0;
        if (r.icon_w > first.icon_w || r.icon_h > first.icon_h || r.icon_w < 0 || r.icon_h < 0) return 0;
        // Copies: the record is packed, so its fields cannot be bound to references.
        const std::uint32_t mask = r.mask, image = r.image;
        highest = std::max(highest, int(std::max(mask, image)));
    }
    const int bitmaps = highest + 1;
    if (std::uint32_t(bitmaps) * c.bitmap_bytes > c.icon_data_size) return 0;
    return bitmaps;
}

// Makes the name table's positions offsets in icon_bitmaps and counts the
// names that are not empty; false when one lies outside the data.
bool fix_names(config_storage& c, std::uint16_t base) {
    const std::uint32_t block_size = std::uint32_t(c.icon_data_size) + 64;
    std::uint8_t* data = far_pointer(c.icon_bitmaps, block_size);
    if (!data) return false;
    c.icon_name_count = 0;
    for (int n = 0; n < icon_name_count_max; ++n) {
        std::uint8_t* word = data + c.icon_data_size + 2 * n;
        const std::int32_t at = std::int32_t(word[0] | (word[1] << 8)) - icon_records_end - base;
        if (at < 0 || std::uint32_t(at) >= block_size) return false;
        std::uint32_t end = std::uint32_t(at);
        while (end < block_size && data[end]) ++end;
        if (end == block_size) return false;  // no terminator inside the data
        word[0] = std::uint8_t(at & 0xFF);
        word[1] = std::uint8_t(at >> 8);
        if (data[at]) ++c.icon_name_count;
    }
    return true;
}

// Numbers the masks in bitmap order; -1 for the other bitmaps. -> the number of masks.
int number_masks(config_storage& c, int bitmaps) {
    for (int k = 0; k < icon_bitmap_limit; ++k) c.mask_numbers[k] = -1;
    for (int j = 0; j < c.icon_count; ++j) c.mask_numbers[c.icon_table[j].mask] = 0;
    int masks = 0;
    for (int k = 0; k < bitmaps; ++k)
        if (c.mask_numbers[k] == 0) c.mask_numbers[k] = std::int16_t(masks++);
    return masks;
}

far_address bitmap_at(far_address block, int number, std::uint16_t bytes) {
    return block + std::uint32_t(number) * bytes;  // offsets stay below 64 KiB: checked at load
}

void fix_records(config_storage& c) {
    const std::uint16_t bytes = c.bitmap_bytes;
    const screen_metrics& m = metrics();
    for (int j = 0; j < c.icon_count; ++j) {
        icon_descriptor& standard = c.icon_table[j];
        icon_descriptor& device = c.icon_templates[j];
        const int mask = int(standard.mask), image = int(standard.image);
        device.mask = bitmap_at(c.icon_mask_copies, c.mask_numbers[mask], bytes);
        standard.mask = bitmap_at(c.icon_bitmaps, mask, bytes);
        // An image that is also a mask keeps its standard form for the hit
        // test; the device-format copy serves as the image.
        const far_address picture = c.mask_numbers[image] >= 0
                                        ? bitmap_at(c.icon_mask_copies, c.mask_numbers[image], bytes)
                                        : bitmap_at(c.icon_bitmaps, image, bytes);
        standard.image = device.image = picture;
        for (icon_descriptor* r : {&standard, &device}) {
            r->label_y = c.icon_table[0].icon_h;
            r->label_w = std::int16_t(12 * m.small_cell_w);
            r->label_h = std::int16_t(m.small_cell_h + 2);
        }
    }
}

void convert_bitmaps(config_storage& c, int bitmaps) {
    const std::uint16_t bytes = c.bitmap_bytes;
    const std::int16_t per_line = std::int16_t(c.icon_table[0].icon_w / 8);
    const std::int16_t height = c.icon_table[0].icon_h;
    for (int k = 0; k < bitmaps; ++k) {
        far_address at = bitmap_at(c.icon_bitmaps, k, bytes);
        if (c.mask_numbers[k] >= 0) {
            const far_address copy = bitmap_at(c.icon_mask_copies, c.mask_numbers[k], bytes);
            far_copy_bytes(bytes, at, copy);
            at = copy;
        }
        gs_convert_image(at, per_line, at, per_line, height);
    }
}

}  // namespace

std::int16_t icon_load() {
    config_storage& c = config_data();
    release_icons(c);  // loading again gives back what the last load held

    const char* name = free_string(metrics().height > 300 ? 6 : 8);
    // Only read: a read-only icon file loads as well.
    const std::uint16_t handle = open_on_search_path(1, name, 0);
    if (!handle) return 0;

    if (!read_exactly(handle, 4, far_address_of(c.icon_header)) ||
        !read_exactly(handle, icon_records_end - icon_header_bytes, far_address_of(c.icon_table)))
        return give_up(handle, c);
    const std::uint16_t end = c.icon_header[0], base = c.icon_header[1];
    const std::int32_t data_size = std::int32_t(end) - icon_records_end - std::int32_t(base);
    if (data_size < 0 || data_size + 64 > 0xFFFF) return give_up(handle, c);
    c.icon_data_size = std::uint16_t(data_size);
    copy_bytes(sizeof c.icon_table, c.icon_table, c.icon_templates);

    const int bitmaps = check_records(c);
    if (bitmaps == 0) return give_up(handle, c);

    c.icon_bitmaps = dos_alloc(std::uint32_t(data_size) + 64);
    if (!c.icon_bitmaps) return give_up(handle, c);
    if (!read_exactly(handle, std::uint16_t(data_size + 64), c.icon_bitmaps) || !fix_names(c, base))
        return give_up(handle, c);

    const int masks = number_masks(c, bitmaps);
    const std::uint32_t mask_bytes = std::uint32_t(masks) * c.bitmap_bytes;
    c.icon_mask_copies = mask_bytes <= 0xFFFF ? dos_alloc(mask_bytes) : 0;
    if (!c.icon_mask_copies) return give_up(handle, c);
    dos_close(handle);

    fix_records(c);
    convert_bitmaps(c, bitmaps);
    convert_resource_image(0);
    return 1;
}

void convert_resource_image(std::int16_t index) {
    const far_address image = ws_resource_item(4, index);
    if (!image) return;
    const far_address data = far_read_long(image);
    const std::int16_t per_line = std::int16_t(far_read_word(image + 4));
    const std::int16_t height = std::int16_t(far_read_word(image + 6));
    gs_convert_image(data, per_line, data, per_line, height);
}

const char* icon_pair_name(std::int16_t n) {
    config_storage& c = config_data();
    if (n < 0 || n >= icon_name_count_max || !c.icon_bitmaps) return c.text_pool + text_pool_size - 1;
    const std::uint16_t at = far_read_word(c.icon_bitmaps + c.icon_data_size + 2u * std::uint16_t(n));
    const char* text = reinterpret_cast<const char*>(far_pointer(c.icon_bitmaps + at));
    return text ? text : c.text_pool + text_pool_size - 1;
}

bool icon_number_valid(std::int16_t n) { return n >= 0 && n < config_data().icon_count; }

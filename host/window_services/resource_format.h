#pragma once
// The resource file as it lies on disk (KORVANE.RSC). The resource compiler
// writes it and the loader reads it; docs/resource-format.md describes it for
// people. All numbers are little-endian.
//
//   header          32 bytes
//   tree table      tree_count    x 4   (first object, object count)
//   objects         object_count  x 32
//   texts           text_count    x 24
//   images          image_count   x 14
//   strings         string_count  x 4   (offset of the text in the data pool)
//   data pool       data_size bytes: texts, text buffers, bitmaps
//
// Sections follow each other without gaps, so their places follow from the
// counts; `file_size` must equal the length of the file. Offsets in records
// count from the start of the data pool. Coordinates are character cells in
// eighths plus a pixel offset, so one layout fits every screen.
#include <cstdint>

namespace host::resource_format {

constexpr char magic[4] = {'K', 'R', 'S', 'C'};
constexpr std::uint16_t version = 1;
constexpr std::uint32_t no_offset = 0xFFFFFFFF;

// Limits the loader enforces; far above what KORVANE.RSC needs, low enough
// that a damaged count can never make it allocate or walk much.
constexpr std::uint16_t max_trees = 64;
constexpr std::uint16_t max_objects = 2048;
constexpr std::uint16_t max_objects_per_tree = 256;
constexpr std::uint16_t max_texts = 1024;
constexpr std::uint16_t max_images = 16;
constexpr std::uint16_t max_strings = 256;
constexpr std::uint32_t max_data = 96 * 1024;

#pragma pack(push, 1)
struct header {
    char magic[4];
    std::uint16_t version;
    std::uint16_t tree_count;
    std::uint16_t object_count;
    std::uint16_t text_count;
    std::uint16_t image_count;
    std::uint16_t string_count;
    std::uint32_t data_size;
    std::uint32_t file_size;
    std::uint8_t reserved[8];
};

struct tree_entry {
    std::uint16_t first_object;  // index into the object table
    std::uint16_t object_count;
};

// One coordinate: eighths of a character cell plus pixels. Horizontal ones
// use the cell width, vertical ones the cell height.
struct coordinate {
    std::int16_t eighths;
    std::int16_t pixels;
};

struct object_record {
    std::int16_t next, first_child, last_child;  // numbers within the tree, -1 none
    std::uint16_t type, flags, state;
    // By type: box appearance (box, root); text record index (text, edit
    // text); data offset of the text (button, string, title, group); image
    // index (image).
    std::uint32_t spec;
    coordinate x, y, w, h;
};

struct text_record {
    std::uint32_t text;           // data offset of the buffer (text_length bytes)
    std::uint32_t template_text;  // data offset or no_offset
    std::uint32_t validation;     // data offset or no_offset
    std::int16_t text_length;
    std::int16_t template_length;
    std::uint16_t font, justify, colour, reserved;
};

struct image_record {
    std::uint32_t data;  // data offset of bytes_per_line x height bytes
    std::int16_t bytes_per_line;
    std::int16_t height;
    std::int16_t x, y;  // pixels within the object
    std::uint16_t colour;
};
#pragma pack(pop)

static_assert(sizeof(header) == 32);
static_assert(sizeof(tree_entry) == 4);
static_assert(sizeof(object_record) == 32);
static_assert(sizeof(text_record) == 24);
static_assert(sizeof(image_record) == 14);

// Pixels of a coordinate for a cell of `cell` pixels, rounded to nearest.
constexpr int to_pixels(coordinate c, int cell) {
    const int scaled = c.eighths * cell;
    const int whole = scaled >= 0 ? (scaled + 4) / 8 : -((-scaled + 4) / 8);
    return whole + c.pixels;
}

}  // namespace host::resource_format

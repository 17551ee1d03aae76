/*
 * Formats a directory entry as one line of text and draws it when the window services call back
 * for a text item. The view layout puts the address from text_line_entry_address into each item's
 * block, and the first request registers text_line_entry under it. Each call copies its parameter
 * block into views_data, then either inverts the item's box or formats the line into the shared
 * line_text and draws it. One call must therefore finish before another starts.
 */
#include "windows/text_line.h"

#include "dirs/dirs_storage.h"
#include "platform/code_entries.h"
#include "platform/drawing.h"
#include "platform/text.h"
#include "windows/date_time_text.h"
#include "windows/views_storage.h"

namespace {

constexpr char folder_mark = 7;

std::uint16_t word_at(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// Copies up to `most` characters of text that stop at `end` or the
// terminator, then pads with spaces up to `width` characters.
char* put_field(const char* text, char end, int most, int width, char* out) {
    int n = 0;
    for (; n < most && text[n] && text[n] != end; ++n) out[n] = text[n];
    for (; n < width; ++n) out[n] = ' ';
    return out + width;
}

// Stops early at a pair whose first character is 0, so "123456" with '-' gives 12-34-56 and "1234"
// gives 12-34. No terminator is written.
char* put_pairs(const char* digits, char joint, char* out) {
    for (int pair = 0; pair < 3 && digits[2 * pair]; ++pair) {
        if (pair > 0) *out++ = joint;
        *out++ = digits[2 * pair];
        *out++ = digits[2 * pair + 1];
    }
    return out;
}

}  // namespace

int format_text_line(const std::uint8_t* fields, char* line) {
    std::uint8_t attributes = fields[0];
    std::uint16_t time = word_at(fields + 1), date = word_at(fields + 3);
    // Low word first: 70000 bytes arrive as 4464 and 1.
    std::uint16_t size_words[2] = {word_at(fields + 5), word_at(fields + 7)};
    // The name field holds 13 bytes; never read past them on a record
    // whose terminator went missing.
    char name[13];
    copy_bytes(12, fields + 9, name);
    name[12] = 0;

    char* out = line;
    *out++ = ' ';
    *out++ = (attributes & folder_attribute) ? folder_mark : ' ';
    *out++ = ' ';
    out = put_field(name, '.', 8, 9, out);
    // Without a dot this points at the terminator, and the extension becomes four spaces.
    const char* dot = find_char(name, '.');
    out = put_field(*dot ? dot + 1 : dot, 0, 3, 4, out);

    char number[12];
    if (attributes & folder_attribute) {
        number[0] = 0;
    } else {
        format_text(number, "%L", size_words);
    }
    int digits = int(text_length(number));
    for (int pad = digits; pad < 8; ++pad) *out++ = ' ';
    // The step back lands on the copied terminator, so the next space overwrites it.
    out = copy_text(number, out) - 1;
    *out++ = ' ';
    *out++ = ' ';

    char stamp[8];
    format_date(date, stamp);
    out = put_pairs(stamp, '-', out);
    *out++ = ' ';
    *out++ = ' ';
    format_time(time, stamp);
    // Saved before the cut below overwrites the first of the two letters.
    char half[2] = {stamp[4], stamp[5]};
    stamp[4] = 0;  // hours and minutes as two pairs, then am or pm
    out = put_pairs(stamp, ':', out);
    *out++ = ' ';
    *out++ = half[0];
    *out++ = half[1];
    *out = 0;
    return int(out - line);
}

std::uint16_t text_line_entry(far_address parameter_block) {
    views_storage& v = views_data();
    std::uint8_t* block = far_pointer(parameter_block, text_line_block_size);
    if (!block) return 0;
    copy_bytes(text_line_block_size, block, v.line_call);
    auto word = [&](int offset) { return std::int16_t(word_at(v.line_call + offset)); };
    std::uint16_t previous = std::uint16_t(word(6)), current = std::uint16_t(word(8));
    rect object{word(10), word(12), word(14), word(16)};
    rect clip{word(18), word(20), word(22), word(24)};
    far_address fields = far_address(word_at(v.line_call + 26)) | (far_address(word_at(v.line_call + 28)) << 16);

    rect saved;
    gs_get_clip_rect(saved);
    gs_clip_rect(clip);
    // Differing selection bits give 1; equal ones give 0 and draw the whole line.
    if ((previous ^ current) & 0x0001) {
        // Only the selection changed: invert what is on the screen.
        gs_fill_box(3, 1, 7, object.x, object.y, object.w, object.h);
    } else if (const std::uint8_t* entry = far_pointer(fields, 22)) {
        int n = format_text_line(entry, v.line_text);
        gs_set_mode_color(1, 1, 1);
        std::int16_t* characters = gs_text_array();
        // Going through the unsigned byte keeps character 0x81 at 129 instead of -127.
        for (int i = 0; i < n; ++i) characters[i] = std::int16_t(std::uint8_t(v.line_text[i]));
        gs_draw_text(3, object.x, object.y, std::int16_t(n));
        gs_set_mode_color(0, 3, 1);
    }
    // The caller's clipping must survive the callback, whichever branch ran.
    gs_clip_rect(saved);
    return current;
}

far_address text_line_entry_address() {
    views_storage& v = views_data();
    far_address at = far_address_of(v.line_entry_code);
    if (!v.line_entry_registered) {
        register_far_callback(at, text_line_entry);
        v.line_entry_registered = 1;
    }
    return at;
}

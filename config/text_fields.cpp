#include "config/config_text.h"

namespace {

std::int16_t hex_digit(char c) {
    if (c >= '0' && c <= '9') return std::int16_t(c - '0');
    if (c >= 'A' && c <= 'F') return std::int16_t(c - 'A' + 10);
    return 0;  // lower case and every other character
}

}  // namespace

bool line_end(char c) { return c == 0 || c == '\r' || c == '\n'; }

const char* read_hex_byte(const char* position, std::int16_t* value) {
    std::int16_t high = 0, low = 0;
    if (*position) high = hex_digit(*position++);
    if (*position) low = hex_digit(*position++);
    const std::int16_t byte = std::int16_t(high * 16 + low);
    *value = byte == 0xFF ? std::int16_t(-1) : byte;
    return position;
}

char* write_hex_byte(char* position, std::int16_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    *position++ = digits[(value >> 4) & 0x0F];
    *position++ = digits[value & 0x0F];
    return position;
}

namespace {

// A copy of `length` characters in the text pool, terminated; nullptr when
// it has no room. The last byte of the pool is never handed out: it is the
// empty text that a field receives once the pool is full.
char* pool_copy(const char* text, unsigned length) {
    config_storage& c = config_data();
    if (c.text_pool_used + length + 1 > unsigned(text_pool_size - 1)) return nullptr;
    char* stored = c.text_pool + c.text_pool_used;
    for (unsigned i = 0; i < length; ++i) stored[i] = text[i];
    stored[length] = 0;
    c.text_pool_used = std::uint16_t(c.text_pool_used + length + 1);
    return stored;
}

}  // namespace

const char* read_text_field(const char* position, char** text) {
    config_storage& c = config_data();
    while (*position == ' ') ++position;
    const char* end = position;
    while (*end != '@' && !line_end(*end)) ++end;
    char* stored = pool_copy(position, unsigned(end - position));
    if (stored) {
        *text = stored;
    } else {
        c.text_pool[text_pool_size - 1] = 0;
        *text = c.text_pool + text_pool_size - 1;
    }
    return *end == '@' ? end + 1 : end;
}

char* write_text_field(char* position, const char* text) {
    while (*text) *position++ = *text++;
    *position++ = '@';
    *position++ = ' ';
    return position;
}

bool keeps_as_text_field(const char* text) {
    if (*text == ' ') return false;
    for (; *text; ++text)
        if (*text == '@' || line_end(*text)) return false;
    return true;
}

char* text_pool_store(const char* text) {
    unsigned length = 0;
    while (text[length]) ++length;
    return pool_copy(text, length);
}

std::uint8_t settings_byte(const saved_settings& s) {
    std::uint8_t byte = 0;
    if (s.view_mode) byte |= 0x80;
    byte |= std::uint8_t((s.sort_key << 5) & 0x60);
    if (s.confirm_deletes) byte |= 0x10;
    if (s.confirm_copies) byte |= 0x08;
    byte |= std::uint8_t(s.double_click_speed & 0x07);
    return byte;
}

void settings_from_byte(std::uint8_t byte, saved_settings& s) {
    s.view_mode = (byte >> 7) & 1;
    s.sort_key = (byte >> 5) & 3;
    s.confirm_deletes = (byte >> 4) & 1;
    s.confirm_copies = (byte >> 3) & 1;
    // Three bits hold up to 7; the services know speeds 0 to 4.
    s.double_click_speed = std::int16_t((byte & 7) > 4 ? 4 : (byte & 7));
}

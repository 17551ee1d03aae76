// Console functions 01h, 02h, 06h-0Ch: keys through int 16h, characters out
// through int 10h.
#include "host/disk_system/dos_state.h"

namespace host {

std::string read_console_line(dos_state& s, std::size_t longest) {
    std::string line;
    for (;;) {
        std::uint16_t key = s.read_key();
        std::uint8_t c = std::uint8_t(key);
        if (key == 0 || c == '\r') break;   // no more keys ends the line as Enter would
        if (c == 0 || c == 0xE0) continue;  // extended keys edit nothing here
        if (c == '\b') {
            if (!line.empty()) {
                line.pop_back();
                s.put_char('\b');
                s.put_char(' ');
                s.put_char('\b');
            }
            continue;
        }
        if (line.size() >= longest) continue;  // full: only Enter is taken
        line += char(c);
        s.put_char(char(c));
    }
    s.put_char('\r');
    s.put_char('\n');
    return line;
}

namespace {

// One character of input as DOS gives it: an extended key (character 0)
// comes as 0 and then its scan code at the next read.
std::uint8_t next_character(dos_state& s) {
    if (s.pending_scan) return std::exchange(s.pending_scan, std::uint8_t(0));
    std::uint16_t key = s.read_key();
    std::uint8_t c = std::uint8_t(key);
    if (c == 0 || c == 0xE0) {
        if (key == 0) return 0;  // nothing came
        s.pending_scan = std::uint8_t(key >> 8);
        return 0;
    }
    return c;
}

void echo(dos_state& s, std::uint8_t c) {
    s.put_char(char(c));
    if (c == '\r') s.put_char('\n');
}

void read_with_echo(dos_state& s, registers& r) {  // 01h
    std::uint8_t c = next_character(s);
    if (c) echo(s, c);
    r.set_al(c);
}

void write_character(dos_state& s, registers& r) {  // 02h
    s.put_char(char(r.dl()));
    r.set_al(r.dl());
}

void direct_console(dos_state& s, registers& r) {  // 06h
    if (r.dl() != 0xFF) {
        s.put_char(char(r.dl()));
        r.set_al(r.dl());
        return;
    }
    if (!s.pending_scan && !s.key_waiting()) {
        r.set_al(0);
        r.set_zero(true);
        return;
    }
    r.set_al(next_character(s));
    r.set_zero(false);
}

void read_without_echo(dos_state& s, registers& r) {  // 07h, 08h
    r.set_al(next_character(s));
}

void write_string(dos_state& s, registers& r) {  // 09h: text up to '$'
    far_address at = make_far(r.ds, r.dx);
    for (std::uint32_t i = 0; i < 0x10000; ++i) {
        std::uint8_t* p = s.m.memory.pointer(at + i);
        if (!p || *p == '$') break;
        s.put_char(char(*p));
    }
    r.set_al('$');
}

// 0Ah: byte 0 of the buffer is its size, byte 1 receives the count, the text
// follows and ends with a carriage return that the count leaves out.
void read_line(dos_state& s, registers& r) {
    far_address buffer = make_far(r.ds, r.dx);
    std::uint8_t size = s.m.memory.read8(buffer);
    if (size == 0 || !s.m.memory.pointer(buffer, std::uint32_t(size) + 2)) return;
    std::string line = read_console_line(s, size - 1);
    s.m.memory.write8(buffer + 1, std::uint8_t(line.size()));
    s.m.memory.write_block(buffer + 2, line.data(), std::uint32_t(line.size()));
    s.m.memory.write8(buffer + 2 + std::uint32_t(line.size()), '\r');
}

void input_status(dos_state& s, registers& r) {  // 0Bh
    r.set_al(s.pending_scan || s.key_waiting() ? 0xFF : 0x00);
}

void flush_and_call(dos_state& s, registers& r) {  // 0Ch
    s.pending_scan = 0;
    // Bounded: a keyboard hook may report a key at every status request.
    for (int i = 0; i < 32 && s.key_waiting(); ++i) s.read_key();
    std::uint8_t then = r.al();
    if (then != 0x01 && then != 0x06 && then != 0x07 && then != 0x08 && then != 0x0A) return;
    r.set_ah(then);
    switch (then) {
        case 0x01:
            read_with_echo(s, r);
            break;
        case 0x06:
            direct_console(s, r);
            break;
        case 0x0A:
            read_line(s, r);
            break;
        default:
            read_without_echo(s, r);
            break;
    }
}

}  // namespace

void add_console_functions(dos_table& t) {
    t[0x01] = read_with_echo;
    t[0x02] = write_character;
    t[0x06] = direct_console;
    t[0x07] = read_without_echo;
    t[0x08] = read_without_echo;
    t[0x09] = write_string;
    t[0x0A] = read_line;
    t[0x0B] = input_status;
    t[0x0C] = flush_and_call;
}

}  // namespace host

// Handle functions 3Ch-3Fh, 40h, 42h and 57h, and E8h of this DOS's own.
// Handles are per program (by PSP); 0-4 are the console devices.
#include <algorithm>
#include <utility>

#include "host/disk_system/dos_state.h"

namespace host {

open_handle* free_handle(dos_state& s, std::uint16_t& number) {
    auto& slots = s.program_handles().slots;
    for (std::uint16_t n = 0; n < slots.size(); ++n)
        if (slots[n].kind == handle_kind::unused) {
            number = n;
            return &slots[n];
        }
    return nullptr;
}

namespace {

void give_handle(dos_state& s, registers& r, dos_result<std::unique_ptr<drive_file>> opened, open_handle* h,
                 std::uint16_t number) {
    if (!opened.ok()) {
        r.fail(opened.error);
        return;
    }
    h->kind = handle_kind::file;
    h->file = std::move(opened.value);
    r.ax = number;
    r.succeed();
}

void create_file(dos_state& s, registers& r) {  // 3Ch
    std::uint16_t number = 0;
    open_handle* h = free_handle(s, number);
    if (!h) return r.fail(dos_error::too_many_open_files);
    auto path = s.resolve(make_far(r.ds, r.dx), path_use::file);
    if (!path.ok()) return r.fail(path.error);
    give_handle(s, r, path.value.disk->create(path.value.where.parts, std::uint8_t(r.cx)), h, number);
}

void open_file(dos_state& s, registers& r) {  // 3Dh
    static constexpr file_access modes[] = {file_access::read, file_access::write, file_access::read_write};
    std::uint8_t mode = r.al() & 7;  // the sharing bits above mean nothing to a single program
    if (mode > 2) return r.fail(dos_error::invalid_access);
    std::uint16_t number = 0;
    open_handle* h = free_handle(s, number);
    if (!h) return r.fail(dos_error::too_many_open_files);
    auto path = s.resolve(make_far(r.ds, r.dx), path_use::file);
    if (!path.ok()) return r.fail(path.error);
    give_handle(s, r, path.value.disk->open(path.value.where.parts, modes[mode]), h, number);
}

void close_file(dos_state& s, registers& r) {  // 3Eh
    open_handle* h = s.handle(r.bx);
    if (!h) return r.fail(dos_error::invalid_handle);
    *h = {};
    r.succeed();
}

std::uint8_t* buffer_of(dos_state& s, registers& r) {
    if (r.cx == 0) return s.m.memory.pointer(make_far(r.ds, r.dx), 1);
    return s.m.memory.pointer(make_far(r.ds, r.dx), r.cx);
}

void read_file(dos_state& s, registers& r) {  // 3Fh
    open_handle* h = s.handle(r.bx);
    if (!h) return r.fail(dos_error::invalid_handle);
    std::uint8_t* buffer = buffer_of(s, r);
    if (!buffer) return r.fail(dos_error::access_denied);
    switch (h->kind) {
        case handle_kind::file: {
            auto n = h->file->read(buffer, r.cx);
            if (!n.ok()) return r.fail(n.error);
            r.ax = std::uint16_t(n.value);
            break;
        }
        case handle_kind::console_in: {
            // The console gives a whole line, ended by CR LF, and the rest at the next reads.
            if (s.console_input.empty() && r.cx) s.console_input = read_console_line(s, 126) + "\r\n";
            std::size_t n = std::min<std::size_t>(r.cx, s.console_input.size());
            std::copy_n(s.console_input.begin(), n, buffer);
            s.console_input.erase(0, n);
            r.ax = std::uint16_t(n);
            break;
        }
        default:
            r.ax = 0;  // output devices have nothing to read
            break;
    }
    r.succeed();
}

void write_file(dos_state& s, registers& r) {  // 40h
    open_handle* h = s.handle(r.bx);
    if (!h) return r.fail(dos_error::invalid_handle);
    std::uint8_t* buffer = buffer_of(s, r);
    if (!buffer) return r.fail(dos_error::access_denied);
    if (h->kind == handle_kind::file) {
        if (r.cx == 0) {
            // DOS: writing nothing cuts the file at the current position.
            if (std::uint16_t e = h->file->truncate_here()) return r.fail(e);
            r.ax = 0;
            return r.succeed();
        }
        auto n = h->file->write(buffer, r.cx);
        if (!n.ok()) return r.fail(n.error);
        r.ax = std::uint16_t(n.value);
        return r.succeed();
    }
    if (h->kind == handle_kind::console_out || h->kind == handle_kind::console_in)
        for (std::uint16_t i = 0; i < r.cx; ++i) s.put_char(char(buffer[i]));
    r.ax = r.cx;  // the auxiliary and printer devices take everything
    r.succeed();
}

void seek_file(dos_state& s, registers& r) {  // 42h
    open_handle* h = s.handle(r.bx);
    if (!h) return r.fail(dos_error::invalid_handle);
    if (r.al() > 2) return r.fail(dos_error::invalid_function);
    std::uint32_t at = 0;
    if (h->kind == handle_kind::file) {
        auto offset = std::int32_t((std::uint32_t(r.cx) << 16) | r.dx);
        auto moved = h->file->seek(offset, r.al());
        if (!moved.ok()) return r.fail(moved.error);
        at = moved.value;
    }
    r.ax = std::uint16_t(at);
    r.dx = std::uint16_t(at >> 16);
    r.succeed();
}

void file_time(dos_state& s, registers& r) {  // 5700h read, 5701h set
    open_handle* h = s.handle(r.bx);
    if (!h) return r.fail(dos_error::invalid_handle);
    if (r.al() > 1) return r.fail(dos_error::invalid_function);
    if (h->kind != handle_kind::file) {
        if (r.al() == 0) r.cx = r.dx = 0;
        return r.succeed();
    }
    if (r.al() == 1) {
        if (std::uint16_t e = h->file->set_stamp({r.cx, r.dx})) return r.fail(e);
        return r.succeed();
    }
    auto stamp = h->file->stamp();
    if (!stamp.ok()) return r.fail(stamp.error);
    r.cx = stamp.value.time;
    r.dx = stamp.value.date;
    r.succeed();
}

// 71A6h, the file information of a handle, in the 52-byte record of the
// long-name functions: attributes, three times, the volume serial number,
// the size, the number of links and the file index. Two handles with the
// same serial number and index are one file; the copy engine asks this so
// it never writes a file onto itself under another name.
void handle_information(dos_state& s, registers& r) {
    open_handle* h = s.handle(r.bx);
    if (!h) return r.fail(dos_error::invalid_handle);
    if (h->kind != handle_kind::file) return r.fail(dos_error::invalid_function);
    auto id = h->file->identity();
    if (!id.ok()) return r.fail(id.error);
    constexpr std::uint32_t record_size = 52;
    std::uint8_t* out = s.m.memory.pointer(make_far(r.ds, r.dx), record_size);
    if (!out) return r.fail(dos_error::access_denied);
    auto put32 = [&](std::uint32_t at, std::uint64_t value) {
        for (int i = 0; i < 4; ++i) out[at + std::uint32_t(i)] = std::uint8_t(value >> (8 * i));
    };
    std::fill_n(out, record_size, 0);
    const std::uint64_t serial = id.value.device ^ (id.value.device >> 32);
    auto size = h->file->seek(0, 1);
    put32(28, serial);
    put32(40, id.value.links);
    put32(44, id.value.index >> 32);
    put32(48, id.value.index);
    if (size.ok()) {
        // The size from the end, the position put back.
        const std::uint32_t at = size.value;
        auto end = h->file->seek(0, 2);
        if (end.ok()) put32(36, end.value);
        h->file->seek(at, 0);
    }
    r.succeed();
}

// E8h, of this DOS's own: a copy from one open file to another made in the
// host, so the bytes need not pass through a program's buffer. BX the
// source handle, CX the destination's, SI:DI the most bytes to copy ->
// DX:AX the bytes copied, both handles moved on by them; CX 1 when the copy
// stopped short because the destination's disk is full (no error, as for
// 40h), 2 when the source changed on the host while it was copied (its
// size or times moved: the copy matches none of its states), else 0: the
// count copied or the source's end reached.
void copy_between_handles(dos_state& s, registers& r) {
    open_handle* from = s.handle(r.bx);
    open_handle* to = s.handle(r.cx);
    if (!from || !to) return r.fail(dos_error::invalid_handle);
    if (from->kind != handle_kind::file || to->kind != handle_kind::file) return r.fail(dos_error::access_denied);
    auto copied = from->file->copy_to(*to->file, (std::uint32_t(r.si) << 16) | r.di);
    if (!copied.ok()) return r.fail(copied.error);
    r.ax = std::uint16_t(copied.value.count);
    r.dx = std::uint16_t(copied.value.count >> 16);
    r.cx = copied.value.destination_full ? 1 : copied.value.source_changed ? 2 : 0;
    r.succeed();
}

// 71h: of the long-name functions only A6h is here; the others answer as a
// DOS without them does, AX = 7100h with the carry set.
void long_name_functions(dos_state& s, registers& r) {
    if (r.al() == 0xA6) return handle_information(s, r);
    r.ax = 0x7100;
    r.set_carry(true);
}

}  // namespace

void add_file_functions(dos_table& t) {
    t[0x3C] = create_file;
    t[0x3D] = open_file;
    t[0x3E] = close_file;
    t[0x3F] = read_file;
    t[0x40] = write_file;
    t[0x42] = seek_file;
    t[0x57] = file_time;
    t[0x71] = long_name_functions;
    t[0xE8] = copy_between_handles;
}

}  // namespace host

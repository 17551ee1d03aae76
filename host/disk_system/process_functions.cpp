// Program functions: find area (1Ah, 2Fh), vectors (25h, 35h), version
// (30h), memory blocks (48h, 49h, 4Ah), 4Bh, 4Ch, 4Dh and 62h.
#include "host/disk_system/dos_state.h"

namespace host {

namespace {

constexpr std::uint16_t system_owner = 0x0008;  // blocks taken while no program runs

void set_transfer_area(dos_state& s, registers& r) {  // 1Ah
    s.transfer_areas[s.psp()] = make_far(r.ds, r.dx);
}

void get_transfer_area(dos_state& s, registers& r) {  // 2Fh
    far_address a = s.transfer_area();
    r.es = far_segment(a);
    r.bx = far_offset(a);
}

void set_vector(dos_state& s, registers& r) {  // 25h
    s.m.interrupts.set_vector(r.al(), make_far(r.ds, r.dx));
}

void get_vector(dos_state& s, registers& r) {  // 35h
    far_address a = s.m.interrupts.vector(r.al());
    r.es = far_segment(a);
    r.bx = far_offset(a);
}

void version(dos_state&, registers& r) {  // 30h: 5.0
    r.ax = 0x0005;
    r.bx = 0;
    r.cx = 0;
}

void allocate(dos_state& s, registers& r) {  // 48h
    arena_result a = s.m.arena.allocate(r.bx, s.psp() ? s.psp() : system_owner);
    if (a.error) {
        if (a.error == dos_error::insufficient_memory) r.bx = a.largest;
        return r.fail(a.error);
    }
    r.ax = a.segment;
    r.succeed();
}

void release(dos_state& s, registers& r) {  // 49h
    if (std::uint16_t e = s.m.arena.release(r.es)) return r.fail(e);
    r.succeed();
}

void resize(dos_state& s, registers& r) {  // 4Ah
    arena_result a = s.m.arena.resize(r.es, r.bx);
    if (a.error) {
        if (a.error == dos_error::insufficient_memory) r.bx = a.largest;
        return r.fail(a.error);
    }
    r.succeed();
}

// Programs are started by the window services, not through this function:
// a program that is not there gets the code DOS gives, any other error 1.
void execute(dos_state& s, registers& r) {  // 4Bh
    auto p = s.resolve(make_far(r.ds, r.dx), path_use::file);
    if (!p.ok()) return r.fail(p.error);
    auto e = p.value.disk->entry(p.value.where.parts);
    r.fail(e.ok()                                 ? dos_error::invalid_function
           : e.error == dos_error::path_not_found ? e.error
                                                  : dos_error::file_not_found);
}

void end_program(dos_state& s, registers& r) {  // 4Ch
    s.m.end_program(r.al());
    r.succeed();
}

// AL: the exit code of the program that ended last, AH: 0, a normal end.
void return_code(dos_state& s, registers& r) {  // 4Dh
    r.ax = s.m.last_exit_code();
    r.succeed();
}

void program_prefix(dos_state& s, registers& r) {  // 62h
    r.bx = s.psp();
}

}  // namespace

void add_process_functions(dos_table& t) {
    t[0x1A] = set_transfer_area;
    t[0x2F] = get_transfer_area;
    t[0x25] = set_vector;
    t[0x35] = get_vector;
    t[0x30] = version;
    t[0x48] = allocate;
    t[0x49] = release;
    t[0x4A] = resize;
    t[0x4B] = execute;
    t[0x4C] = end_program;
    t[0x4D] = return_code;
    t[0x62] = program_prefix;
}

}  // namespace host

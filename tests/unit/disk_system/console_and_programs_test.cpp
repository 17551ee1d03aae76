// Console functions, vectors, memory blocks, the end of a program and its
// exit code, and whether a drive is removable.
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

using console = dos_fixture;
using programs = dos_fixture;

constexpr std::uint16_t key_a = 0x1E61, key_b = 0x3062, key_enter = 0x1C0D, key_backspace = 0x0E08;
constexpr std::uint16_t key_f1 = 0x3B00, key_up_grey = 0x48E0;

registers with_dl(std::uint8_t dl) {
    registers r;
    r.dx = dl;
    return r;
}

TEST_F(console, characters_and_strings_go_out_through_the_video_interrupt) {
    call(0x0200, with_dl('K'));
    call(0x0600, with_dl('o'));
    m.memory.write_string(buffer(), "rv$not this");
    registers r;
    r.ds = far_segment(buffer());
    r.dx = far_offset(buffer());
    call(0x0900, r);
    std::uint16_t out = 1;
    registers w;
    w.bx = out;
    m.memory.write_string(buffer(9), "ane\r\n");
    w.cx = 5;
    w.ds = far_segment(buffer(9));
    w.dx = far_offset(buffer(9));
    w = call(0x4000, w);
    EXPECT_EQ(w.ax, 5);
    EXPECT_EQ(dos->console_text(), "Korvane\r\n");

    // A program that hooks int 10h sees every character DOS writes.
    std::string seen;
    far_address hook = m.interrupts.install_native([&](registers& v) {
        if (v.ah() == 0x0E) seen += char(v.al());
    });
    far_address saved = m.interrupts.vector(0x10);
    m.interrupts.set_vector(0x10, hook);
    call(0x0900, r);
    m.interrupts.set_vector(0x10, saved);
    EXPECT_EQ(seen, "rv");
}

TEST_F(console, key_reads_with_and_without_echo) {
    for (std::uint16_t k : {key_a, key_b, key_f1, key_a}) dos->push_key(k);
    EXPECT_EQ(call(0x0100).al(), 'a');  // echoed
    EXPECT_EQ(call(0x0800).al(), 'b');  // not echoed
    EXPECT_EQ(call(0x0700).al(), 0);    // an extended key: 0, then its scan code
    EXPECT_EQ(call(0x0700).al(), 0x3B);
    EXPECT_EQ(call(0x0700).al(), 'a');
    EXPECT_EQ(dos->console_text(), "a");
    // No key and nothing to wait for: the read answers 0 instead of hanging.
    EXPECT_EQ(call(0x0800).al(), 0);
}

TEST_F(console, direct_console_and_status_do_not_wait) {
    registers r = call(0x0600, with_dl(0xFF));
    EXPECT_TRUE(r.zero());
    EXPECT_EQ(r.al(), 0);
    EXPECT_EQ(call(0x0B00).al(), 0x00);
    dos->push_key(key_up_grey);
    EXPECT_EQ(call(0x0B00).al(), 0xFF);
    r = call(0x0600, with_dl(0xFF));
    EXPECT_FALSE(r.zero());
    EXPECT_EQ(r.al(), 0);  // extended: the scan code follows
    EXPECT_EQ(call(0x0B00).al(), 0xFF);
    r = call(0x0600, with_dl(0xFF));
    EXPECT_FALSE(r.zero());
    EXPECT_EQ(r.al(), 0x48);
    EXPECT_EQ(dos->console_text(), "");  // direct input echoes nothing
}

TEST_F(console, buffered_line_input) {
    struct row {
        std::uint8_t size;
        std::vector<std::uint16_t> keys;
        std::string line;
    } rows[] = {
        {10, {key_a, key_b, key_enter}, "ab"},
        {10, {key_a, key_backspace, key_b, key_enter}, "b"},
        {3, {key_a, key_b, key_a, key_b, key_enter}, "ab"},  // room for size - 1 characters
        {10, {key_a, key_f1, key_b, key_enter}, "ab"},       // extended keys type nothing
        {10, {key_a}, "a"},                                  // keys run out: the line ends
    };
    for (auto& r : rows) {
        for (auto k : r.keys) dos->push_key(k);
        m.memory.write8(buffer(), r.size);
        registers in;
        in.ds = far_segment(buffer());
        in.dx = far_offset(buffer());
        call(0x0A00, in);
        std::uint8_t count = m.memory.read8(buffer() + 1);
        EXPECT_EQ(m.memory.read_string(buffer() + 2, count), r.line);
        EXPECT_EQ(m.memory.read8(buffer() + 2 + count), '\r');
    }
}

TEST_F(console, flush_then_read_takes_only_keys_typed_afterwards) {
    dos->push_key(key_a);
    dos->push_key(key_b);
    int waits = 0;
    dos->set_key_wait([&] {
        if (waits++) return false;
        dos->push_key(0x2E63);  // 'c', typed when the program asks
        return true;
    });
    registers r;
    r.ax = 0x0C08;
    EXPECT_EQ(call(0x0C08, r).al(), 'c');
    r.ax = 0x0C00;  // not a read function: only the flush
    EXPECT_EQ(call(0x0C00, r).al(), 0x00);
}

TEST_F(console, standard_input_reads_a_line_through_handle_zero) {
    for (std::uint16_t k : {key_a, key_b, key_enter}) dos->push_key(k);
    EXPECT_EQ(read(0, 10), "ab\r\n");
}

TEST_F(programs, vectors_set_and_read_back) {
    registers set;
    set.ds = 0x1234;
    set.dx = 0x5678;
    call(0x2560, set);
    EXPECT_EQ(m.interrupts.vector(0x60), make_far(0x1234, 0x5678));
    registers get = call(0x3560);
    EXPECT_EQ(get.es, 0x1234);
    EXPECT_EQ(get.bx, 0x5678);
}

TEST_F(programs, memory_blocks_first_fit_and_codes) {
    auto allocate = [&](std::uint16_t paragraphs) {
        registers r;
        r.bx = paragraphs;
        return call(0x4800, r);
    };
    auto release = [&](std::uint16_t segment) {
        registers r;
        r.es = segment;
        return call(0x4900, r);
    };
    auto resize = [&](std::uint16_t segment, std::uint16_t paragraphs) {
        registers r;
        r.es = segment;
        r.bx = paragraphs;
        return call(0x4A00, r);
    };
    registers a = allocate(0x100), b = allocate(0x80), c = allocate(0x100);
    ASSERT_FALSE(a.carry() || b.carry() || c.carry());
    EXPECT_EQ(b.ax, a.ax + 0x101);  // one paragraph of control block between
    EXPECT_FALSE(release(b.ax).carry());
    // First fit: the hole left by B takes a smaller block, a larger one goes past C.
    registers small = allocate(0x40);
    EXPECT_EQ(small.ax, b.ax);
    registers large = allocate(0x90);
    EXPECT_GT(large.ax, c.ax);

    std::uint16_t largest = m.arena.largest_free();
    registers refused = allocate(0xFFFF);
    EXPECT_TRUE(refused.carry());
    EXPECT_EQ(refused.ax, dos_error::insufficient_memory);
    EXPECT_EQ(refused.bx, largest);
    EXPECT_FALSE(allocate(largest).carry());

    EXPECT_EQ(error_of(release(0x0123)), dos_error::invalid_block);  // not a block
    EXPECT_EQ(error_of(resize(0x0123, 1)), dos_error::invalid_block);
    // A is walled in by the next block: growing fails with what would fit.
    registers grow = resize(a.ax, 0x200);
    EXPECT_EQ(error_of(grow), dos_error::insufficient_memory);
    EXPECT_EQ(grow.bx, 0x100);
    EXPECT_FALSE(resize(a.ax, 0x20).carry());
    EXPECT_EQ(m.arena.size_of(a.ax), 0x20);

    // A trashed control block: 7, and nothing is handed out.
    m.memory.write8(make_far(std::uint16_t(small.ax - 1), 0), 'X');
    EXPECT_EQ(error_of(allocate(0x10)), dos_error::arena_trashed);
}

TEST_F(programs, end_gives_the_exit_code_and_frees_what_the_program_held) {
    write_host_file(host("DATA.TXT"), "data");
    std::uint16_t largest_before = m.arena.largest_free();
    std::uint16_t handle = 0, psp = 0;
    program_run run = m.run_program(
        [&](std::uint16_t segment) {
            psp = segment;
            EXPECT_EQ(call(0x6200).bx, segment);
            handle = open("C:\\DATA.TXT");
            registers shrink;  // a program starts with all memory, as under DOS
            shrink.es = segment;
            shrink.bx = 0x20;
            EXPECT_FALSE(call(0x4A00, shrink).carry());
            registers r;
            r.bx = 0x40;
            EXPECT_FALSE(call(0x4800, r).carry());
            registers end;
            end.ax = 0x4C07;
            call(0x4C07, end);
        },
        " C:\\DATA.TXT");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 7);
    EXPECT_NE(psp, 0);
    EXPECT_EQ(m.arena.largest_free(), largest_before);  // its block, environment and requests freed
    // Its handle went with it: the next program's handle of that number is unused.
    m.run_program(
        [&](std::uint16_t) {
            registers r;
            r.bx = handle;
            EXPECT_EQ(error_of(call(0x3E00, r)), dos_error::invalid_handle);
            m.end_program(0);
        },
        "");
}

TEST_F(programs, the_exit_code_of_the_program_that_ended_last) {
    EXPECT_EQ(call(0x4D00).ax, 0);  // none has ended yet
    for (std::uint8_t code : {3, 0}) {
        m.run_program([&](std::uint16_t) { m.end_program(code); }, "");
        registers r = call(0x4D00);
        EXPECT_FALSE(r.carry());
        EXPECT_EQ(r.ax, code);  // AH 0: it ended normally
    }
}

TEST_F(programs, only_a_diskette_is_removable) {
    temp_folder a;
    ASSERT_TRUE(dos->map_drive({'A', a.path(), true, ""}));
    struct row {
        std::uint16_t ax;
        std::uint8_t bl;
        bool carry;
        std::uint16_t answer;  // AX: 0 removable, 1 fixed, else the error
    } rows[] = {
        {0x4408, 1, false, 0},                           // A:, a diskette
        {0x4408, 3, false, 1},                           // C:, a hard disk
        {0x4408, 0, false, 1},                           // the current drive, C:
        {0x4408, 2, true, dos_error::invalid_drive},     // B: is not there
        {0x4400, 1, true, dos_error::invalid_function},  // other device requests are not answered
    };
    for (const row& r : rows) {
        registers in;
        in.bx = r.bl;
        registers out = call(r.ax, in);
        EXPECT_EQ(out.carry(), r.carry) << r.ax << " " << int(r.bl);
        EXPECT_EQ(out.ax, r.answer) << r.ax << " " << int(r.bl);
    }
}

TEST_F(programs, version_and_unknown_functions) {
    EXPECT_EQ(call(0x3000).al(), 5);
    registers unknown = call(0x7700);
    EXPECT_TRUE(unknown.carry());
    EXPECT_EQ(unknown.ax, dos_error::invalid_function);
}

}  // namespace
}  // namespace host::testing

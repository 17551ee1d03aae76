/*
 * Runs interrupts and programs on a fresh machine for each test. Handlers are installed as real
 * addresses in the machine's memory, and int86 finds them through the vector table. Programs are
 * callables that receive the segment of their prefix and read their tail and environment from
 * memory. int86 takes no machine argument, so a machine_scope has to be alive around the calls; it
 * is declared after its machine and therefore destroyed first.
 */
#include <gtest/gtest.h>

#include "host/machine/machine.h"

namespace host {
namespace {

TEST(interrupts, int86_reaches_the_handler_the_vector_names) {
    machine m;
    machine_scope scope(m);
    // The byte 06h counts the six letters of the signature, which therefore start at entry + 2.
    far_address entry = m.interrupts.install_native([](registers& r) { r.ax = 0x4242; }, "\xEB\x06TARVEN");
    ASSERT_NE(entry, 0u);
    m.interrupts.set_vector(0xEF, entry);
    EXPECT_EQ(m.interrupts.vector(0xEF), entry);
    // The entry's bytes are real memory: 2 bytes past the entry read the signature.
    EXPECT_EQ(m.memory.read_string(entry + 2, 6), "TARVEN");
    registers r;
    EXPECT_TRUE(int86(0xEF, r));
    EXPECT_EQ(r.ax, 0x4242);
    registers none;
    EXPECT_FALSE(int86(0x99, none));  // an empty vector does nothing
}

TEST(interrupts, every_trap_keeps_the_host_alive_before_its_handler) {
    machine m;
    machine_scope scope(m);
    std::string order;
    m.keep_alive = [&] { order += 'k'; };
    m.interrupts.set_vector(0x21, m.interrupts.install_native([&](registers&) { order += 'h'; }));
    registers r;
    int86(0x21, r);
    int86(0x99, r);  // a trap with no handler still keeps it alive
    // The trap to 21h adds k and then h; the one to 99h, which has no vector, adds k alone.
    EXPECT_EQ(order, "khk");
}

TEST(programs, prefix_tail_environment_and_exit_code) {
    machine m;
    machine_scope scope(m);
    m.environment = {{"COMSPEC", "C:\\COMMAND.COM"}, {"PATH", "C:\\KORVANE"}};
    std::uint16_t seen_psp = 0;
    std::string seen_tail, seen_env;
    auto entry = [&](std::uint16_t psp) {
        seen_psp = psp;
        far_address base = make_far(psp, 0);
        // The byte at 80h counts the tail's characters. The carriage return after them is not
        // counted, so it is found at 81h + n.
        std::uint8_t n = m.memory.read8(base + 0x80);
        seen_tail = m.memory.read_string(base + 0x81, n);
        EXPECT_EQ(m.memory.read8(base + 0x81 + n), 0x0D);
        // The word at 2Ch is the environment's segment. Each variable ends with a zero byte and
        // the read stops at the first, so only COMSPEC is seen although PATH was set too.
        seen_env = m.memory.read_string(make_far(m.memory.read16(base + 0x2C), 0));
        EXPECT_EQ(m.arena.owner_of(psp), psp);
        m.end_program(3);
    };
    std::uint16_t before = m.arena.largest_free();
    program_run run = m.run_program(entry, " A:");
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(seen_tail, " A:");
    EXPECT_EQ(seen_env, "COMSPEC=C:\\COMMAND.COM");
    EXPECT_NE(seen_psp, 0);
    EXPECT_EQ(m.arena.largest_free(), before);  // everything it owned came back
    EXPECT_EQ(m.current_psp(), 0);
}

TEST(programs, nested_runs_and_lookup_by_path) {
    machine m;
    machine_scope scope(m);
    int inner_runs = 0;
    m.register_program("format.com", [&](std::uint16_t) { ++inner_runs; });
    // The program was registered in lower case without a folder, so the lookup ignores both the
    // case and the path.
    ASSERT_NE(m.find_program("C:\\KORVANE\\FORMAT.COM"), nullptr);
    EXPECT_EQ(m.find_program("C:\\KORVANE\\OTHER.COM"), nullptr);
    auto outer = [&](std::uint16_t psp) {
        // The outer program gives memory back first, as the shell does.
        m.arena.resize(psp, 0x100);
        auto run = m.run_program(m.find_program("FORMAT.COM")->entry, "");
        EXPECT_TRUE(run.started);
        // When the inner program ends, the outer one's prefix has to be current again, or later
        // calls would act for the wrong owner.
        EXPECT_EQ(m.current_psp(), psp);
    };
    EXPECT_TRUE(m.run_program(outer, "").started);
    EXPECT_EQ(inner_runs, 1);
}

}  // namespace
}  // namespace host

// The program entry before the window system is known: the signature
// check on interrupt 0xEF and the memory check, each ending the program
// with its two console messages and exit code 0 before anything is drawn.
#include <gtest/gtest.h>

#include <string>

#include "services_fixture.h"
#include "shell/entry.h"

namespace {

class entry_test : public services_fixture {
protected:
    host::program_run run_entry() { return machine.run_program(korvane_shell_entry, ""); }
};

TEST_F(entry_test, a_handler_without_the_signature_ends_the_program_with_both_messages) {
    // Each entry differs from the signature somewhere in bytes 2 to 7, or
    // has it in the wrong place.
    for (std::string bytes : {std::string("\xEB\x06TARVEX", 8), std::string("\xEB\x06XARVEN", 8),
                              std::string("\xEB\x06tarven", 8), std::string("\xEBTARVEN\x90", 8)}) {
        SCOPED_TRACE(bytes);
        install_services(bytes);
        window_service_calls = 0;
        std::string console_before = dos->console_text();
        host::program_run run = run_entry();
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(dos->console_text().substr(console_before.size()),
                  "TARVEN er ikke installeret  .\r\nProgrammet afbrudt  .");
        EXPECT_EQ(window_service_calls, 0);  // nothing registered, nothing drawn
    }
}

TEST_F(entry_test, no_handler_at_all_is_the_same_as_a_wrong_one) {
    machine.interrupts.set_vector(0xEF, 0);
    host::program_run run = run_entry();
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dos->console_text(), "TARVEN er ikke installeret  .\r\nProgrammet afbrudt  .");
}

TEST_F(entry_test, too_little_memory_for_the_data_segment_ends_before_the_check) {
    install_services();
    // Leave the program less than its data segment needs.
    std::uint16_t largest = machine.arena.largest_free();
    std::uint16_t keep = std::uint16_t(data_segment_block_paragraphs() / 2);
    host::arena_result hog = machine.arena.allocate(std::uint16_t(largest - keep), 0xFFFF);
    ASSERT_EQ(hog.error, 0);
    host::program_run run = run_entry();
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dos->console_text(), "Mangler lager        .\r\nProgrammet afbrudt  .");
    EXPECT_EQ(window_service_calls, 0);
}

}  // namespace

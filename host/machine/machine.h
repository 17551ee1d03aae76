#pragma once
// The simulated real-mode machine: memory, interrupt table, memory arena,
// the services' own data area and the programs it runs.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/machine/interrupt_table.h"
#include "host/machine/memory_arena.h"
#include "host/machine/programs.h"
#include "host/machine/real_memory.h"

namespace host {

class machine {
public:
    machine();
    machine(const machine&) = delete;
    machine& operator=(const machine&) = delete;

    real_memory memory;
    interrupt_table interrupts;
    memory_arena arena;

    // Memory for the services' own records (the loaded resource file). A
    // simple bump area: `services_mark` and `services_release_to` give it back.
    far_address services_allocate(std::uint32_t bytes);
    std::uint32_t services_mark() const { return services_next_; }
    void services_release_to(std::uint32_t mark) { services_next_ = mark; }

    // The DOS environment given to every program (NAME, VALUE pairs).
    std::vector<std::pair<std::string, std::string>> environment;
    std::string environment_value(const std::string& name) const;

    // Programs.
    void register_program(const std::string& dos_name, program_entry entry);
    // The registered program whose name is the last component of a DOS path.
    const registered_program* find_program(const std::string& dos_path) const;
    program_run run_program(const program_entry& entry, const std::string& tail);
    std::uint16_t current_psp() const { return psp_stack_.empty() ? 0 : psp_stack_.back().psp; }
    // Function 4Ch: records the exit code of the running program.
    void end_program(std::uint8_t exit_code);
    bool program_ended() const { return !psp_stack_.empty() && psp_stack_.back().ended; }
    // The exit code of the program that ended last (function 4Dh), 0 before any.
    std::uint8_t last_exit_code() const { return last_exit_code_; }
    // Called with the PSP of every program that ends, before its memory is freed.
    std::vector<std::function<void(std::uint16_t)>> on_program_end;
    // Called at every trap of a program (host::int86) before its handler
    // runs: the one point where the host keeps its window alive while the
    // program works, whatever call it is in (set by the window services).
    // It must not enter the program.
    std::function<void()> keep_alive;

private:
    struct running {
        std::uint16_t psp;
        bool ended;
        std::uint8_t exit_code;
    };
    std::uint16_t build_environment_block();

    std::uint32_t services_next_;
    std::vector<registered_program> programs_;
    std::vector<running> psp_stack_;
    std::uint8_t last_exit_code_ = 0;
};

// The machine the traps of this thread reach. Boot and test fixtures set it
// with `machine_scope`.
machine& current_machine();
bool has_current_machine();

class machine_scope {
public:
    explicit machine_scope(machine& m);
    ~machine_scope();
    machine_scope(const machine_scope&) = delete;
    machine_scope& operator=(const machine_scope&) = delete;

private:
    machine* previous_;
};

// int86 on the current machine: keeps the host alive, then reads the
// vector and calls its handler.
bool int86(std::uint8_t number, registers& regs);

}  // namespace host

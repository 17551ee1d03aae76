#pragma once
// Programs of the machine: a native entry point registered under a DOS file
// name, started with a program prefix (PSP) and a command tail, ended by
// function 4Ch with an exit code. A hosted program's entry returns right after
// it asks DOS to end it; the machine then frees what the program owned.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

using program_entry = std::function<void(std::uint16_t psp_segment)>;

namespace psp_layout {
constexpr std::uint16_t top_of_memory = 0x02;  // first segment beyond the program's block
constexpr std::uint16_t environment = 0x2C;    // segment of the environment block
constexpr std::uint16_t tail = 0x80;           // length byte, text, 0x0D
constexpr std::uint16_t size = 0x100;
constexpr std::uint16_t tail_capacity = 126;
}  // namespace psp_layout

struct program_run {
    bool started = false;     // false: no memory for it
    std::uint16_t error = 0;  // DOS error code when not started
    std::uint8_t exit_code = 0;
};

struct registered_program {
    std::string dos_name;  // upper-case NAME.EXT
    program_entry entry;
};

}  // namespace host

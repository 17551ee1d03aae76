/*
 * Runs registered native programs inside simulated DOS memory and decides which machine the traps
 * of a thread reach. run_program takes an environment block and then the largest free block from
 * the arena, fills in the program prefix, pushes a record on psp_stack_ and calls the native
 * entry. end_program only marks the top record; the memory is freed after the entry has returned.
 * int86 finds its machine through a thread-local pointer, so a machine_scope must be alive on the
 * same thread.
 */
#include "host/machine/machine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "host/machine/memory_map.h"

namespace host {

namespace {
thread_local machine* active_machine = nullptr;

std::string upper(std::string s) {
    for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string last_component(const std::string& path) {
    auto cut = path.find_last_of("\\:/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
}  // namespace

machine::machine()
    : interrupts(memory),
      arena(memory, memory_map::arena_first_segment, memory_map::arena_end_segment),
      services_next_(memory_map::services_area) {}

far_address machine::services_allocate(std::uint32_t bytes) {
    // Rounds up to a paragraph boundary: a next free address of 0x1005 gives a start of 0x1010.
    std::uint32_t start = (services_next_ + 15u) & ~15u;
    if (start + bytes > memory_map::services_area_end) return 0;
    services_next_ = start + bytes;
    // Bytes given back through services_release_to keep their old contents, so each allocation is
    // cleared anew.
    std::fill_n(memory.linear_pointer(start, bytes), bytes, std::uint8_t(0));
    return far_of_linear(start);
}

std::string machine::environment_value(const std::string& name) const {
    for (auto& [key, value] : environment)
        if (upper(key) == upper(name)) return value;
    // A variable that is not set and one set to an empty value look the same to the caller.
    return {};
}

void machine::register_program(const std::string& dos_name, program_entry entry) {
    std::string name = upper(dos_name);
    for (auto& p : programs_)
        if (p.dos_name == name) {
            // Registering a name again replaces its entry, so the list holds one program per name
            // whatever the case it was given in.
            p.entry = std::move(entry);
            return;
        }
    programs_.push_back({name, std::move(entry)});
}

const registered_program* machine::find_program(const std::string& dos_path) const {
    std::string name = upper(last_component(dos_path));
    for (auto& p : programs_)
        if (p.dos_name == name) return &p;
    return nullptr;
}

// The environment block: NAME=VALUE strings, an empty string, then the
// count word 1 and an empty program name, as DOS 3 lays it out.
std::uint16_t machine::build_environment_block() {
    std::string block;
    for (auto& [key, value] : environment) block += upper(key) + "=" + value + '\0';
    // With no variables the block must still begin with two zero bytes, as a reader looks for an
    // empty string after the last entry.
    if (block.empty()) block += '\0';
    block += '\0';
    block += '\x01';
    block += '\0';
    block += '\0';
    auto paragraphs = std::uint16_t((block.size() + 15) / 16);
    // The PSP does not exist yet, so 0xFFFF stands in as owner until run_program hands the block
    // over.
    arena_result r = arena.allocate(paragraphs, 0xFFFF);
    if (r.error) return 0;
    memory.write_block(make_far(r.segment, 0), block.data(), std::uint32_t(block.size()));
    return r.segment;
}

program_run machine::run_program(const program_entry& entry, const std::string& tail) {
    std::uint16_t env = build_environment_block();
    if (env == 0) return {false, dos_error::insufficient_memory, 0};
    std::uint16_t largest = arena.largest_free();
    if (largest < psp_layout::size / 16) {
        arena.release(env);
        return {false, dos_error::insufficient_memory, 0};
    }
    arena_result block = arena.allocate(largest, 0xFFFF);
    if (block.error) {
        arena.release(env);
        return {false, block.error, 0};
    }
    std::uint16_t psp = block.segment;
    // Both blocks now belong to the PSP, which lets one release_owned_by call free them together.
    arena.set_owner(psp, psp);
    arena.set_owner(env, psp);

    far_address base = make_far(psp, 0);
    memory.write8(base, 0xCD);
    memory.write8(base + 1, 0x20);
    memory.write16(base + psp_layout::top_of_memory, std::uint16_t(psp + largest));
    memory.write16(base + psp_layout::environment, env);
    // A full tail of 126 characters puts its 0x0D at 0x80 + 1 + 126 = 0xFF, the last byte of the
    // prefix.
    std::string text = tail.substr(0, psp_layout::tail_capacity);
    memory.write8(base + psp_layout::tail, std::uint8_t(text.size()));
    memory.write_block(base + psp_layout::tail + 1, text.data(), std::uint32_t(text.size()));
    memory.write8(base + psp_layout::tail + 1 + std::uint32_t(text.size()), 0x0D);

    psp_stack_.push_back({psp, false, 0});
    entry(psp);
    // Stays 0 when the entry returns without calling end_program.
    std::uint8_t code = psp_stack_.back().exit_code;
    for (auto& listener : on_program_end) listener(psp);
    arena.release_owned_by(psp);
    psp_stack_.pop_back();
    last_exit_code_ = code;
    return {true, 0, code};
}

void machine::end_program(std::uint8_t exit_code) {
    if (psp_stack_.empty()) return;
    psp_stack_.back().ended = true;
    psp_stack_.back().exit_code = exit_code;
}

machine& current_machine() {
    if (!active_machine) std::abort();  // a trap without a machine is a wiring fault
    return *active_machine;
}

bool has_current_machine() { return active_machine != nullptr; }

// Scopes nest: each remembers the machine before it, so they must end in reverse order of their
// creation.
machine_scope::machine_scope(machine& m) : previous_(active_machine) { active_machine = &m; }
machine_scope::~machine_scope() { active_machine = previous_; }

bool int86(std::uint8_t number, registers& regs) {
    machine& m = current_machine();
    if (m.keep_alive) m.keep_alive();
    return m.interrupts.int86(number, regs);
}

}  // namespace host

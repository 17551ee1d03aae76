/*
 * Keeps native handlers in a map keyed by linear address and lets the vectors in simulated memory
 * choose among them. An interrupt reads its vector from that memory at each call, so rewriting the
 * table redirects the next one.
 */
#include "host/machine/interrupt_table.h"

#include "host/machine/memory_map.h"

namespace host {

far_address interrupt_table::install_native(native_handler handler, const std::string& entry_bytes) {
    std::uint32_t linear = memory_map::code_area + next_entry_ * memory_map::code_entry_size;
    // A full area returns before the counter moves; slots are not reused, since unregistering only
    // erases the handler.
    if (linear + memory_map::code_entry_size > memory_map::code_area_end) return 0;
    ++next_entry_;
    auto* p = memory_.linear_pointer(linear, memory_map::code_entry_size);
    for (std::uint32_t i = 0; i < memory_map::code_entry_size; ++i)
        p[i] = i < entry_bytes.size() ? std::uint8_t(entry_bytes[i]) : 0xCF;  // IRET filler
    far_address at = make_far(std::uint16_t(linear >> 4), std::uint16_t(linear & 15));
    handlers_[linear] = std::move(handler);
    return at;
}

void interrupt_table::register_native(far_address at, native_handler handler) {
    // Aliases share one handler: 1234:0010 and 1235:0000 are both linear 0x12350. Registering
    // again replaces it.
    handlers_[linear_of(at)] = std::move(handler);
}

void interrupt_table::unregister_native(far_address at) { handlers_.erase(linear_of(at)); }

far_address interrupt_table::vector(std::uint8_t number) const {
    // Offset word first, then segment: with the table at 0, vector 0xEF has them at 0x3BC and
    // 0x3BE.
    std::uint32_t slot = memory_map::interrupt_table + 4u * number;
    return make_far(memory_.read16(far_of_linear(slot + 2)), memory_.read16(far_of_linear(slot)));
}

void interrupt_table::set_vector(std::uint8_t number, far_address handler) {
    std::uint32_t slot = memory_map::interrupt_table + 4u * number;
    memory_.write16(far_of_linear(slot), far_offset(handler));
    memory_.write16(far_of_linear(slot + 2), far_segment(handler));
}

bool interrupt_table::call(far_address at, registers& regs) const {
    auto it = handlers_.find(linear_of(at));
    if (it == handlers_.end()) return false;
    auto handler = it->second;  // a copy: the handler may replace itself
    handler(regs);
    return true;
}

bool interrupt_table::int86(std::uint8_t number, registers& regs) const { return call(vector(number), regs); }

}  // namespace host

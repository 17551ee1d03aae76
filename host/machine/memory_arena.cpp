/*
 * Splits a range of paragraphs into a chain of blocks, each headed by a one-paragraph control
 * block stored in the simulated memory itself. No list of blocks is kept outside it: the public
 * operations walk from the first control block to the next at mcb + 1 + size until they reach the
 * 'Z' block or what they look for. An owner of 0 marks a block as free. The methods change a local
 * copy of a block, so a change counts only once write_block has stored it.
 */
#include "host/machine/memory_arena.h"

#include <algorithm>

namespace host {

namespace {
far_address mcb_address(std::uint16_t mcb) { return make_far(mcb, 0); }
}  // namespace

// The range starts as one free 'Z' block whose control block takes a paragraph of its own: first
// 0x2000 and end 0xA000 give a size of 0x7FFF. Only a reference to the memory is kept, so it must
// outlive the arena.
memory_arena::memory_arena(real_memory& memory, std::uint16_t first_segment, std::uint16_t end_segment)
    : memory_(memory), first_(first_segment), end_(end_segment) {
    write_block({first_, 'Z', 0, std::uint16_t(end_ - first_ - 1)});
}

memory_arena::block memory_arena::read_block(std::uint16_t mcb) const {
    // Byte 0 is the kind, bytes 1 and 2 the owner, bytes 3 and 4 the size; write_block must keep
    // the same layout.
    far_address a = mcb_address(mcb);
    return {mcb, char(memory_.read8(a)), memory_.read16(a + 1), memory_.read16(a + 3)};
}

void memory_arena::write_block(const block& b) {
    far_address a = mcb_address(b.mcb);
    memory_.write8(a, std::uint8_t(b.kind));
    memory_.write16(a + 1, b.owner);
    memory_.write16(a + 3, b.size);
}

bool memory_arena::valid(const block& b) const {
    if (b.kind != 'M' && b.kind != 'Z') return false;
    // The sum is made in 32 bits so that a damaged size cannot wrap back into range: mcb 0x9000
    // with size 0xFFFF ends at 0x19000 and is refused. A valid 'M' block ends before end_, so each
    // step of a walk moves forward and the walk must finish.
    std::uint32_t end = std::uint32_t(b.mcb) + 1 + b.size;
    if (end > end_) return false;
    return b.kind == 'Z' ? end == end_ : end < end_;
}

// Joins the free blocks that directly follow the free block b into it.
std::uint16_t memory_arena::merge_free_after(block& b) {
    while (b.kind == 'M') {
        block next = read_block(std::uint16_t(b.mcb + 1 + b.size));
        // Returns before anything is written, so the chain in memory stays as it was.
        if (!valid(next)) return dos_error::arena_trashed;
        if (next.owner != 0) break;
        // The control block of the swallowed block becomes usable space too: free blocks of 10 and
        // 5 paragraphs join into 16. Taking over its kind makes b the new 'Z' block when the last
        // one was swallowed.
        b.size = std::uint16_t(b.size + 1 + next.size);
        b.kind = next.kind;
    }
    write_block(b);
    return 0;
}

void memory_arena::cut_to(block& b, std::uint16_t paragraphs) {
    if (b.size <= paragraphs) return;
    // The new control block costs one paragraph: cutting 100 down to 40 leaves a free block of 59,
    // and a surplus of one leaves a block of size 0. It inherits the kind of b, so it is written
    // before b becomes 'M'. The caller still has to store b.
    write_block({std::uint16_t(b.mcb + 1 + paragraphs), b.kind, 0, std::uint16_t(b.size - paragraphs - 1)});
    b.kind = 'M';
    b.size = paragraphs;
}

bool memory_arena::find_block(std::uint16_t segment, block& out) const {
    std::uint16_t mcb = first_;
    for (;;) {
        block b = read_block(mcb);
        if (!valid(b)) return false;
        // Only the exact first paragraph of a block matches; a segment in the middle of one is not
        // found.
        if (std::uint16_t(mcb + 1) == segment) {
            out = b;
            return true;
        }
        if (b.kind == 'Z') return false;
        mcb = std::uint16_t(mcb + 1 + b.size);
    }
}

arena_result memory_arena::allocate(std::uint16_t paragraphs, std::uint16_t owner) {
    std::uint16_t largest = 0;
    std::uint16_t mcb = first_;
    for (;;) {
        block b = read_block(mcb);
        if (!valid(b)) return {dos_error::arena_trashed, 0, 0};
        if (b.owner == 0) {
            // The joined block is stored even when it proves too small, so the size used for the
            // step below already spans its former neighbours.
            if (auto e = merge_free_after(b)) return {e, 0, 0};
            if (b.size >= paragraphs) {
                cut_to(b, paragraphs);
                b.owner = owner;
                write_block(b);
                return {0, std::uint16_t(b.mcb + 1), 0};
            }
            largest = std::max(largest, b.size);
        }
        if (b.kind == 'Z') return {dos_error::insufficient_memory, 0, largest};
        mcb = std::uint16_t(mcb + 1 + b.size);
    }
}

std::uint16_t memory_arena::release(std::uint16_t segment) {
    block b;
    if (!find_block(segment, b) || b.owner == 0) return dos_error::invalid_block;
    // Free neighbours are not joined here; a later allocate or resize does that.
    b.owner = 0;
    write_block(b);
    return 0;
}

arena_result memory_arena::resize(std::uint16_t segment, std::uint16_t paragraphs) {
    block b;
    if (!find_block(segment, b) || b.owner == 0) return {dos_error::invalid_block, 0, 0};
    // Take in the free blocks behind it, as DOS does, then give back the rest.
    std::uint16_t owner = b.owner;
    b.owner = 0;
    // This stores b as free, so both ways out below must write it again with its real owner.
    if (auto e = merge_free_after(b)) return {e, 0, 0};
    b.owner = owner;
    if (b.size < paragraphs) {
        // A failed growth keeps what it took in: a block of 10 followed by a free 5 stays at 16
        // when 20 are asked for.
        write_block(b);
        return {dos_error::insufficient_memory, segment, b.size};
    }
    cut_to(b, paragraphs);
    write_block(b);
    return {0, segment, 0};
}

void memory_arena::release_owned_by(std::uint16_t owner) {
    std::uint16_t mcb = first_;
    for (;;) {
        block b = read_block(mcb);
        if (!valid(b)) return;
        if (b.owner == owner) {
            b.owner = 0;
            write_block(b);
        }
        if (b.kind == 'Z') return;
        mcb = std::uint16_t(mcb + 1 + b.size);
    }
}

bool memory_arena::set_owner(std::uint16_t segment, std::uint16_t owner) {
    block b;
    if (!find_block(segment, b) || b.owner == 0) return false;
    b.owner = owner;
    write_block(b);
    return true;
}

std::uint16_t memory_arena::largest_free() const {
    // Free blocks that touch count as one, as an allocation would merge them.
    std::uint16_t largest = 0;
    std::uint32_t run = 0;
    bool in_run = false;
    std::uint16_t mcb = first_;
    for (;;) {
        block b = read_block(mcb);
        // Damage ends the walk, and the largest run found before it is still reported.
        if (!valid(b)) break;
        if (b.owner == 0) {
            run = in_run ? run + 1 + b.size : b.size;
            in_run = true;
            largest = std::uint16_t(std::max<std::uint32_t>(largest, std::min<std::uint32_t>(run, 0xFFFF)));
        } else {
            in_run = false;
        }
        if (b.kind == 'Z') break;
        mcb = std::uint16_t(mcb + 1 + b.size);
    }
    return largest;
}

std::uint16_t memory_arena::owner_of(std::uint16_t segment) const {
    block b;
    return find_block(segment, b) ? b.owner : 0;
}

std::uint16_t memory_arena::size_of(std::uint16_t segment) const {
    block b;
    return find_block(segment, b) ? b.size : 0;
}

}  // namespace host

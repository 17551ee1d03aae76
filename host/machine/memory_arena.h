#pragma once
// Conventional memory managed by a chain of memory control blocks, with the
// rules of DOS functions 48h, 49h and 4Ah: first fit, adjacent free blocks
// merged while searching, the largest free block reported on failure.
#include <cstdint>

#include "host/machine/real_memory.h"

namespace host {

namespace dos_error {
constexpr std::uint16_t invalid_function = 1;
constexpr std::uint16_t file_not_found = 2;
constexpr std::uint16_t path_not_found = 3;
constexpr std::uint16_t too_many_open_files = 4;
constexpr std::uint16_t access_denied = 5;
constexpr std::uint16_t invalid_handle = 6;
constexpr std::uint16_t arena_trashed = 7;
constexpr std::uint16_t insufficient_memory = 8;
constexpr std::uint16_t invalid_block = 9;
constexpr std::uint16_t invalid_environment = 10;
constexpr std::uint16_t invalid_format = 11;
constexpr std::uint16_t invalid_access = 12;
constexpr std::uint16_t invalid_drive = 15;
constexpr std::uint16_t current_directory = 16;
constexpr std::uint16_t not_same_device = 17;
constexpr std::uint16_t no_more_files = 18;
constexpr std::uint16_t write_protected = 19;
constexpr std::uint16_t data_damaged = 23;  // "data error": what was read does not check
constexpr std::uint16_t file_exists = 80;
}  // namespace dos_error

struct arena_result {
    std::uint16_t error = 0;    // 0 on success, else a DOS error code
    std::uint16_t segment = 0;  // the block (its first paragraph after the control block)
    std::uint16_t largest = 0;  // on error 8: the largest block that would succeed
};

class memory_arena {
public:
    memory_arena(real_memory& memory, std::uint16_t first_segment, std::uint16_t end_segment);

    arena_result allocate(std::uint16_t paragraphs, std::uint16_t owner);
    std::uint16_t release(std::uint16_t segment);  // 0 or a DOS error code
    arena_result resize(std::uint16_t segment, std::uint16_t paragraphs);
    void release_owned_by(std::uint16_t owner);
    bool set_owner(std::uint16_t segment, std::uint16_t owner);
    std::uint16_t largest_free() const;
    std::uint16_t owner_of(std::uint16_t segment) const;  // 0 when free or not a block
    std::uint16_t size_of(std::uint16_t segment) const;

private:
    struct block {
        std::uint16_t mcb;  // segment of the control block
        char kind;          // 'M' or 'Z'
        std::uint16_t owner;
        std::uint16_t size;  // paragraphs after the control block
    };
    block read_block(std::uint16_t mcb) const;
    void write_block(const block& b);
    bool valid(const block& b) const;
    std::uint16_t merge_free_after(block& b);         // 0 or error 7
    void cut_to(block& b, std::uint16_t paragraphs);  // the rest of a larger b becomes a free block
    bool find_block(std::uint16_t segment, block& out) const;

    real_memory& memory_;
    std::uint16_t first_;
    std::uint16_t end_;
};

}  // namespace host

#pragma once
// The 1 MiB real-mode address space and the checked conversions between far
// addresses and host pointers. Every record that crosses a service boundary
// lives here.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "host/machine/far_address.h"

namespace host {

class real_memory {
public:
    real_memory();

    std::uint8_t* base() { return bytes_.get(); }
    const std::uint8_t* base() const { return bytes_.get(); }

    // Host pointer to `length` bytes at `a`, or nullptr when any of them lies
    // outside the address space.
    std::uint8_t* pointer(far_address a, std::uint32_t length = 1);
    const std::uint8_t* pointer(far_address a, std::uint32_t length = 1) const;
    std::uint8_t* linear_pointer(std::uint32_t linear, std::uint32_t length = 1);

    // Normalised far address of a host pointer into this memory, or nothing
    // when the pointer lies outside it.
    std::optional<far_address> far_of(const void* p) const;
    bool contains(const void* p, std::size_t length = 1) const;

    // Checked little-endian access; out-of-range reads give 0, writes do nothing
    // and return false.
    std::uint8_t read8(far_address a) const;
    std::uint16_t read16(far_address a) const;
    std::uint32_t read32(far_address a) const;
    bool write8(far_address a, std::uint8_t v);
    bool write16(far_address a, std::uint16_t v);
    bool write32(far_address a, std::uint32_t v);

    // A zero-terminated string at `a`, at most `limit` bytes; stops at the end
    // of memory.
    std::string read_string(far_address a, std::size_t limit = 4096) const;
    // Writes text and a terminator; false (and nothing written) when it does not fit.
    bool write_string(far_address a, const std::string& text);
    bool read_block(far_address a, void* out, std::uint32_t length) const;
    bool write_block(far_address a, const void* in, std::uint32_t length);

private:
    struct release {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t[], release> bytes_;
};

}  // namespace host

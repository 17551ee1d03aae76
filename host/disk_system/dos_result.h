#pragma once
// A value or a DOS error code. The disk system reports every failure this way
// up to the trap, where the code goes into AX with the carry flag set.
#include <cstdint>
#include <utility>

namespace host {

template <class T>
struct dos_result {
    std::uint16_t error = 0;
    T value{};

    dos_result() = default;
    dos_result(T v) : value(std::move(v)) {}
    static dos_result failure(std::uint16_t code) {
        dos_result r;
        r.error = code;
        return r;
    }
    bool ok() const { return error == 0; }
};

}  // namespace host

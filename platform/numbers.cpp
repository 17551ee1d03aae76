#include "platform/numbers.h"

std::int16_t min_of(std::int16_t a, std::int16_t b) { return a < b ? a : b; }
std::int16_t max_of(std::int16_t a, std::int16_t b) { return a > b ? a : b; }
std::uint32_t add_capped(std::uint32_t a, std::uint32_t b) { return b > 0xFFFFFFFFu - a ? 0xFFFFFFFFu : a + b; }

// q = 2ab / c truncated, then halved away from zero: (q + 1) / 2 for q >= 0,
// -((1 - q) / 2) below, the halving done unsigned as a shift would.
std::int16_t mul_div_round(std::int16_t a, std::int16_t b, std::int16_t c) {
    if (c == 0) return 0;  // a division by zero would trap; no slider has an empty range to scale by
    std::int32_t q = std::int32_t(a) * (2 * std::int32_t(b)) / c;
    if (q >= 0) return std::int16_t(std::uint32_t(q + 1) >> 1);
    return std::int16_t(-std::int32_t(std::uint32_t(1 - q) >> 1));
}

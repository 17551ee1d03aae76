#pragma once
// Small arithmetic shared by the shell.
#include <cstdint>

std::int16_t min_of(std::int16_t a, std::int16_t b);
std::int16_t max_of(std::int16_t a, std::int16_t b);
// a * b / c rounded to the nearest integer, halves away from zero; the
// product is taken in 32 bits. Used to scale slider sizes and positions.
std::int16_t mul_div_round(std::int16_t a, std::int16_t b, std::int16_t c);
// a + b, or the largest 32-bit value when the sum does not fit: totals of
// sizes stop there rather than wrap (a file past 4 GiB already reads as that
// value through DOS).
std::uint32_t add_capped(std::uint32_t a, std::uint32_t b);

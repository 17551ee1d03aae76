#pragma once
// The entry point every fuzz target defines. libFuzzer calls it with each
// input it makes; the replay program (replay_main.cpp) calls it with each
// file of a target's corpus, so CI runs the corpus as a regression test.
// A target reports a broken property with fuzz_check, which aborts: both
// libFuzzer and the replay see the crash and name the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#define fuzz_check(condition, what)                                                         \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, what); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

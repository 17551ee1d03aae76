#pragma once
// A machine with the shell's data segment: test bodies run as the shell
// program, with a program prefix and the data segment just after it, so DOS
// calls see a running program and storage accessors reach real memory.
#include <gtest/gtest.h>

#include <functional>

#include "host/machine/machine.h"
#include "shell/data_segment.h"

class shell_fixture : public ::testing::Test {
protected:
    host::machine machine;
    host::machine_scope scope{machine};

    void run_shell(const std::function<void()>& body) {
        auto run = machine.run_program(
            [&](std::uint16_t psp) {
                ASSERT_TRUE(data_segment_start(std::uint16_t(psp + 0x10)));
                body();
                machine.end_program(0);
            },
            "");
        ASSERT_TRUE(run.started);
    }
};

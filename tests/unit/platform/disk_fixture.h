#pragma once
// The shell fixture with the real disk system: drive C: is a fresh host
// folder, and the shell's block is shrunk to its data segment as the shell
// does at start, so memory requests have room.
#include <filesystem>
#include <fstream>
#include <string>

#include "host/disk_system/disk_system.h"
#include "shell_fixture.h"

class disk_fixture : public shell_fixture {
protected:
    std::filesystem::path root;
    std::unique_ptr<host::disk_system> dos;

    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("korvane-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        dos = std::make_unique<host::disk_system>(machine, std::vector<host::drive_setting>{{'C', root, false, ""}});
        dos->set_console_echo(false);
        dos->install();
    }
    void TearDown() override {
        dos.reset();
        std::filesystem::remove_all(root);
    }

    void write_file(const std::string& relative, std::size_t bytes) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << std::string(bytes, 'x');
    }

    // Runs the body as the shell, on drive C: with its block shrunk.
    void run_on_c(const std::function<void()>& body) {
        run_shell([&] {
            machine.arena.resize(machine.current_psp(), data_segment_block_paragraphs());
            body();
        });
    }
};

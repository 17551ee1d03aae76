/*
 * Builds a machine with disk, graphics and window services behind one interrupt vector, then runs
 * a callback inside a program on it. The constructor sets the services up in dependency order and
 * the destructor takes them down in reverse. System files go straight into the host folder behind
 * C:, and each run reports whether the callback got its turn.
 */
#include "tests/fuzz/shell_harness.h"

#include <unistd.h>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/boot/boot.h"
#include "host/window_services/resource_files.h"
#include "shell/data_segment.h"
#include "tests/support/shell_screen.h"

namespace {

// Enough answers for any alert a reader may show; lines are taken only
// when the program waits for input.
std::string enter_answers() {
    std::string script;
    for (int i = 0; i < 64; ++i) script += "key Enter\n";
    return script;
}

}  // namespace

shell_harness::shell_harness(const std::string& name)
    : root_(std::filesystem::temp_directory_path() / ("korvane-fuzz-" + name + "-" + std::to_string(::getpid()))) {
    // A folder left by an earlier process with the same id would otherwise bring its files into
    // this run.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "KORVANE");
    dos_ = std::make_unique<host::disk_system>(machine, std::vector<host::drive_setting>{{'C', root_, false, ""}});
    dos_->set_console_echo(false);
    dos_->install();
    const host::screen_mode mode{640, 480, 16};
    graphics_ = std::make_unique<host::graphics_services>(machine.memory, mode);
    display_ = std::make_unique<host::headless_presenter>(std::make_unique<std::stringstream>(enter_answers()),
                                                          graphics_->screen().frame(), dumps_);
    display_->give_up = [](const std::string& message) { throw std::runtime_error(message); };
    services_ = std::make_unique<host::window_services>(machine, graphics_->screen(), *display_, dumps_);
    // One entry serves both services, chosen by CX; with any other value the handler returns with
    // the registers untouched.
    const host::far_address entry = machine.interrupts.install_native(
        [this](host::registers& r) {
            if (r.cx == 0x473)
                graphics_->handle_trap(r);
            else if (r.cx == 200)
                services_->handle_trap(r);
        },
        host::services_entry_bytes);
    machine.interrupts.set_vector(0xEF, entry);
    machine.environment = {{"PATH", "C:\\KORVANE"}};
    if (services_->resources().load(machine, host::built_resource_file(), {8, 16}))
        throw std::runtime_error("the built KORVANE.RSC does not load");
}

shell_harness::~shell_harness() {
    // The window services were built on the display and the graphics screen, so they go first; the
    // folder goes once the disk system on it is gone.
    services_.reset();
    display_.reset();
    graphics_.reset();
    dos_.reset();
    std::filesystem::remove_all(root_);
}

void shell_harness::put_system_file(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / "KORVANE" / name, std::ios::binary | std::ios::trunc) << bytes;
}

bool shell_harness::run_as_shell(const std::function<void()>& body) {
    bool started = false;
    const auto run = machine.run_program(
        [&](std::uint16_t psp) {
            // The program segment prefix takes 256 bytes, 0x10 paragraphs, so with a PSP of 0x1000
            // the data segment starts at 0x1010.
            started = data_segment_start(std::uint16_t(psp + 0x10));
            if (started) {
                machine.arena.resize(machine.current_psp(), data_segment_block_paragraphs());
                open_shell_screen();
                body();
            }
            machine.end_program(0);
        },
        "");
    // The program ends with code 0 even when the data segment fails, so that failure is carried
    // out in the flag.
    return run.started && started;
}

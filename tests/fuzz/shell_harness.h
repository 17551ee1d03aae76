#pragma once
// The shell on a machine with every real service behind the trap, for fuzz
// targets of the shell's own readers: the disk system with drive C: on a
// fresh temporary folder whose C:\KORVANE is on the PATH, the graphics
// services, and the window services with the built KORVANE.RSC and a
// headless presenter that answers any alert with Enter.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "host/disk_system/disk_system.h"
#include "host/display/dump_registry.h"
#include "host/display/headless_presenter.h"
#include "host/graphics_services/wire_decoder.h"
#include "host/machine/machine.h"
#include "host/window_services/window_services.h"

class shell_harness {
public:
    // `name` tells the temporary folder apart from other targets'.
    explicit shell_harness(const std::string& name);
    ~shell_harness();
    shell_harness(const shell_harness&) = delete;
    shell_harness& operator=(const shell_harness&) = delete;

    void put_system_file(const std::string& name, const std::string& bytes);

    // Runs `body` as the shell, started afresh (a new data segment; the
    // shell buffer carries over), registered, with the workstation open and
    // the desktop's work area read. False when the shell could not start.
    bool run_as_shell(const std::function<void()>& body);

    host::machine machine;

private:
    host::machine_scope scope_{machine};
    std::filesystem::path root_;
    std::unique_ptr<host::disk_system> dos_;
    std::unique_ptr<host::graphics_services> graphics_;
    host::dump_registry dumps_;
    std::unique_ptr<host::headless_presenter> display_;
    std::unique_ptr<host::window_services> services_;
};

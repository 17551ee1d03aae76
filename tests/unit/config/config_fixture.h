#pragma once
// The shell on a machine with every real service behind the trap (the
// shared `with_services` on the disk fixture): the disk system on a fresh
// drive C: whose C:\KORVANE is on the PATH, the graphics services, and the
// window services with KORVANE.RSC loaded and a session script as the
// user's input; the alerts shown are recorded in `alerts`. Icon files are made with the icon compiler.
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/frame_storage.h"
#include "host/window_services/resource_files.h"
#include "host/window_services/window_services.h"
#include "platform/dos_calls.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"
#include "tests/support/icon_sources.h"
#include "tests/support/shell_screen.h"
#include "tests/unit/platform/disk_fixture.h"
#include "tests/unit/platform/services_fixture.h"
#include "tools/icon_compiler/compiler.h"

inline std::vector<std::uint8_t> compiled_icons(const std::string& source) {
    icn::compile_result r = icn::compile(source, "test.icons");
    if (!r.ok()) throw std::runtime_error(r.errors.front().text());
    return r.bytes;
}

// A script whose lines run a hook just before the presenter takes them, so
// a test can change the disk while the program waits for the user.
class hooked_script : public std::streambuf {
public:
    struct line {
        std::string text;
        std::function<void(std::string& text)> before;  // may change the line
    };
    explicit hooked_script(std::vector<line> lines) : lines_(std::move(lines)) {}
    int taken() const { return taken_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (std::size_t(taken_) >= lines_.size()) return traits_type::eof();
        line& l = lines_[std::size_t(taken_++)];
        if (l.before) l.before(l.text);
        current_ = l.text + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<line> lines_;
    std::string current_;
    int taken_ = 0;
};

class config_fixture : public with_services<disk_fixture> {
protected:
    host::screen_mode mode{640, 480, 16};

    std::filesystem::path system_folder() { return root / "KORVANE"; }

    void put_system_file(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(system_folder());
        std::ofstream(system_folder() / name, std::ios::binary) << bytes;
    }
    void put_system_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        put_system_file(name, std::string(bytes.begin(), bytes.end()));
    }
    std::string system_file(const std::string& name) {
        std::ifstream in(system_folder() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The icon files of both screen heights, 8 records of 32 x 24.
    void put_standard_icons() {
        put_system_file("KORVHI.ICN", compiled_icons(icon_source(8, 24, {"First"})));
        put_system_file("KORVLO.ICN", compiled_icons(icon_source(8, 24, {"First"})));
    }

    // Starts the services in `mode` with `script` as input and runs body as
    // the shell on drive C:, registered, with the workstation open and the
    // desktop's work area read.
    void run(const std::string& script, const std::function<void()>& body) {
        install_services(host::services_entry_bytes, mode, script);
        record_alerts();
        run_started(body);
    }
    // The same with the input read from `script` (a hooked_script, say):
    // the presenter's stream reads through that stream's buffer.
    void run(std::unique_ptr<std::istream> script, const std::function<void()>& body) {
        install_services(host::services_entry_bytes, mode);
        record_alerts();
        script_source = std::move(script);
        static_cast<std::istream&>(*script_input).rdbuf(script_source->rdbuf());
        run_started(body);
    }

    // Puts a text into the shell buffer through the trap, as an earlier run
    // of the shell would have; through a block of DOS memory, since the
    // text may be longer than the shell's own buffer.
    static void put_shell_buffer(const std::string& text) {
        const far_address block = dos_alloc(std::uint32_t(text.size() + 1));
        ASSERT_NE(block, 0u);
        std::uint8_t* p = far_pointer(block, std::uint32_t(text.size() + 1));
        for (std::size_t i = 0; i < text.size(); ++i) p[i] = std::uint8_t(text[i]);
        p[text.size()] = 0;
        ws_state_write(block, std::int16_t(text.size() + 1));
        dos_free(block);
    }

    // The screen rectangle of button `n` (1 to 3) of an alert of the
    // resource file, laid out as the services lay it out when showing it.
    std::pair<int, int> alert_button_centre(int alert_index, int n) {
        const host::far_address text = services->resources().item(5, alert_index);
        auto parsed = host::parse_alert_text(machine.memory.read_string(text, 256));
        if (!parsed) throw std::runtime_error("alert text does not parse");
        const int first = services->alerts().build(*parsed, 1);
        const host::far_address tree = services->alerts().tree();
        auto object = [&](int o) { return host::objects::read_object(machine.memory, tree, o); };
        const auto root = object(0), button = object(first + n - 1);
        return {root.x + button.x + button.w / 2, root.y + button.y + button.h / 2};
    }

private:
    // KORVANE.RSC in the character cell of `mode` (8 x 8 below 400 lines),
    // C:\KORVANE on the PATH, then the body as the registered shell.
    void run_started(const std::function<void()>& body) {
        machine.environment = {{"PATH", "C:\\KORVANE"}};
        const int cell_h = mode.height >= 400 ? 16 : 8;
        ASSERT_EQ(services->resources().load(machine, host::built_resource_file(), {8, cell_h}), std::nullopt);
        run_on_c([&] {
            open_shell_screen();
            body();
        });
    }

    std::unique_ptr<std::istream> script_source;
};

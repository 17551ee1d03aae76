#include "host/boot/boot.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "host/boot/bios_clock.h"
#include "host/boot/builtin_programs.h"
#include "host/boot/default_desktop.h"
#include "host/boot/dosbox_runner.h"
#include "host/boot/host_drop.h"
#include "host/boot/insert_program.h"
#include "host/boot/run_loop.h"
#include "host/boot/user_folders.h"
#include "host/disk_system/disk_system.h"
#include "host/display/dump_registry.h"
#include "host/display/headless_presenter.h"
#include "host/display/sdl_presenter.h"
#include "host/graphics_services/fonts.h"
#include "host/graphics_services/wire_decoder.h"
#include "host/machine/host_messages.h"
#include "host/machine/machine.h"
#include "host/window_services/window_services.h"

namespace host {

namespace {

int bad_setting(const std::string& why) {
    report_on_terminal(why);
    return 2;
}

int cannot_start(const std::string& why) {
    report_on_terminal(why);
    return 1;
}

std::filesystem::path executable_folder() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// The script as a stream: a file checked whole before anything starts, or
// standard input read as the program asks for lines.
std::unique_ptr<std::istream> open_script(const std::string& script, std::string& error) {
    if (script.empty()) return std::make_unique<std::istringstream>("");
    if (script == "-") {
        auto in = std::make_unique<std::istream>(std::cin.rdbuf());
        return in;
    }
    auto file = std::make_unique<std::ifstream>(script);
    if (!*file) {
        error = "cannot read the script " + script;
        return nullptr;
    }
    if (std::string bad = headless_presenter::check_script(*file); !bad.empty()) {
        error = "script " + script + " " + bad;
        return nullptr;
    }
    file->clear();
    file->seekg(0);
    return file;
}

void add_host_dump_keys(dump_registry& dumps, workstation& screen, disk_system& disk) {
    dumps.add("screen", [&screen] {
        const screen_mode& m = screen.mode();
        return nlohmann::json{{"w", m.width}, {"h", m.height}, {"colours", m.colours}};
    });
    dumps.add("tones", [&screen] {
        nlohmann::json tones = nlohmann::json::array();
        for (auto& [hz, ticks] : screen.tones_played()) tones.push_back({hz, ticks});
        return tones;
    });
    dumps.add("sound", [&screen] { return nlohmann::json(screen.sound_on()); });
    dumps.add("console", [&disk] { return nlohmann::json(disk.console_text()); });
}

// Where the output program puts what it cannot print: beside the default
// drives, or in the temporary folder when there is no data folder.
std::filesystem::path spool_folder() {
    std::filesystem::path data = default_data_folder();
    std::error_code ec;
    return (data.empty() ? std::filesystem::temp_directory_path(ec) / "korvane" : data) / "spool";
}

// Real DOS programs run in DOSBox: in a window of its own, or with SDL's
// dummy drivers when the host itself has no window. Headless, DOSBox gets
// no keys, so a program waiting for one would hold the run for ever: it is
// ended at the run limit. In a window the user ends it.
dos_program_runner dos_runner_for(const host_settings& settings, disk_system& disk, const machine& m,
                                  event_queue& events) {
    dosbox_options options;
    // In a window the user may close it while DOSBox runs: its events are
    // read meanwhile, and a close asks DOSBox to end.
    if (!settings.headless)
        options.while_waiting = [&events] {
            while (events.poll_input()) {}
            return events.close_was_requested();
        };
    options.headless = settings.headless;
    options.time_limit_seconds = settings.headless ? settings.run_limit_seconds : 0;
    options.interpreter = m.environment_value("COMSPEC");
    return dosbox_program_runner(disk, options);
}

int start_and_run(int argc, char** argv, program_entry shell, boot_options options);

}  // namespace

int run_korvane(int argc, char** argv, program_entry shell, boot_options options) {
    // What fails deep in a start (fonts that cannot be read, memory the host
    // cannot get) still ends with one clear line rather than an abort.
    try {
        return start_and_run(argc, argv, std::move(shell), std::move(options));
    } catch (const std::exception& e) {
        return cannot_start(e.what());
    }
}

namespace {

// 1. Settings: everything checked before anything starts. An exit code
// when the run ends here (help, version, a bad setting, no display).
std::optional<int> read_settings(int argc, char** argv, host_settings& settings,
                                 std::unique_ptr<std::istream>& script) {
    if (settings_outcome r = read_command_line(argc, argv, settings); !r.ok) return bad_setting(r.error);
    if (settings.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (settings.version) {
        std::printf("korvane %s\n", KORVANE_VERSION);
        return 0;
    }
    if (settings_outcome r = check_settings(settings); !r.ok) return bad_setting(r.error);
    if (settings.headless) {
        std::string script_error;
        script = open_script(settings.script, script_error);
        if (!script) return bad_setting(script_error);
    }
    add_default_environment(settings);
    // Without a display nothing is made: the window could not open.
    if (std::string why; !settings.headless && !sdl_presenter::display_named(&why)) return cannot_start(why);
    return std::nullopt;
}

// 2. Drives: the embedded default when none is given, with their labels.
bool settle_drives(host_settings& settings, std::string& error) {
    if (settings.drives.empty() && !make_default_drives(default_data_folder(), settings.drives, &error)) return false;
    for (auto& [letter, text] : settings.labels)
        for (auto& d : settings.drives)
            if (d.letter == letter) d.label = text;
    return true;
}

// 3. The system folder on C:, filled with what is missing.
bool fill_system_folder(const host_settings& settings, boot_options& options, std::string& error) {
    std::filesystem::path drive_c;
    for (auto& d : settings.drives)
        if (d.letter == 'C') drive_c = d.folder;
    std::vector<system_file> files = std::move(options.system_files);
    std::filesystem::path shipped =
        options.shipped_files.empty() ? executable_folder() / "system" : options.shipped_files;
    for (auto& f : system_files_in(shipped)) files.push_back(std::move(f));
    // A first start's desktop shows every drive given.
    for (auto& f : files)
        if (f.name == "KORVANE.INF") {
            std::string text = with_drive_icons(std::string(f.bytes.begin(), f.bytes.end()), settings.drives);
            f.bytes.assign(text.begin(), text.end());
        }
    std::string formatter = formatter_file_bytes();
    files.push_back({formatter_name, std::vector<std::uint8_t>(formatter.begin(), formatter.end())});
    std::string inserter = desktop_only_program_bytes("INSERT");
    files.push_back({insert_program_name, std::vector<std::uint8_t>(inserter.begin(), inserter.end())});
    std::vector<std::string> replaced;
    if (!install_system_files(system_folder_on(drive_c), files, nullptr, &error, &replaced)) return false;
    for (const std::string& name : replaced)
        std::fprintf(stderr,
                     "korvane: %s in C:\\KORVANE was an earlier Korvane's; it is replaced, and kept as KORVANE.OLD\n",
                     name.c_str());
    return true;
}

// Every drive given is mapped and can be listed: a folder that opens but
// cannot be listed (no permission) would show as an empty disk. What an
// archive drive leaves out is told, not passed over.
bool drives_readable(const disk_system& disk, const host_settings& settings, std::string& error) {
    for (auto& d : settings.drives) {
        const std::string drive = "drive " + std::string(1, d.letter) + ": ";
        std::vector<std::string> notes = disk.mapping_notes(d.letter);
        if (!disk.mapped(d.letter)) {
            error = drive + (notes.empty() ? "cannot open " + d.folder.string() : notes.front());
            return false;
        }
        for (const std::string& note : notes) std::fprintf(stderr, "korvane: %s%s\n", drive.c_str(), note.c_str());
        if (disk.archive(d.letter) || disk.disk_image(d.letter)) continue;
        std::error_code unreadable;
        std::filesystem::directory_iterator listing(d.folder, unreadable);
        if (unreadable) {
            error = drive + "cannot read " + d.folder.string() + ": " + unreadable.message();
            return false;
        }
    }
    return true;
}

// Standard input holds more of the script now: bytes wait in its buffer or
// in the pipe (or the pipe has closed, which getline sees at once).
bool standard_input_ready() {
    if (std::cin.rdbuf()->in_avail() > 0) return true;
    pollfd in{0, POLLIN, 0};
    return ::poll(&in, 1, 0) > 0;
}

// The headless presenter with its script, or the SDL2 window; nothing with
// `error` when the window does not open. A script on standard input never
// holds up a program that only looks for input while it works.
std::unique_ptr<presenter> make_presenter(const host_settings& settings, std::unique_ptr<std::istream> script,
                                          workstation& screen, dump_registry& dumps, std::string& error) {
    if (settings.headless) {
        auto headless = std::make_unique<headless_presenter>(std::move(script), screen.frame(), dumps);
        if (settings.script == "-") headless->line_ready = standard_input_ready;
        return headless;
    }
    auto window = std::make_unique<sdl_presenter>(settings.screen.width, settings.screen.height,
                                                  settings.scale.value_or(0), "Korvane");
    if (!window->open(&error)) return nullptr;
    return window;
}

// A program waiting for a key in the disk system's console gets the next
// one from the window services' events.
void wait_for_keys_in_events(disk_system& disk, event_queue& events) {
    disk.set_key_wait([&disk, &events] {
        std::optional<std::uint16_t> key = events.console_key(true);
        if (!key) return false;
        disk.push_key(*key);
        return true;
    });
}

// 5. Interrupt 0xEF: CX = 0x473 the graphics services, CX = 200 the window services.
void install_services_trap(machine& m, graphics_services& graphics, window_services& services) {
    far_address entry = m.interrupts.install_native(
        [&graphics, &services](registers& r) {
            if (r.cx == 0x473)
                graphics.handle_trap(r);
            else if (r.cx == 200)
                services.handle_trap(r);
        },
        services_entry_bytes);
    m.interrupts.set_vector(0xEF, entry);
}

// The built-in programs, and those the caller adds.
void register_programs(machine& m, disk_system& disk, window_services& services, const host_settings& settings,
                       boot_options& options) {
    output_options output;
    output.spool_only = settings.headless;  // a scripted run prints nothing
    output.spool_folder = spool_folder();
    register_builtin_programs(m, disk, output);
    m.register_program(insert_program_name, insert_program(disk, services));
    for (auto& [name, program] : options.programs) m.register_program(name, program);
}

int start_and_run(int argc, char** argv, program_entry shell, boot_options options) {
    host_settings settings;
    std::unique_ptr<std::istream> script;
    if (std::optional<int> ended = read_settings(argc, argv, settings, script)) return *ended;
    std::string error;
    if (!settle_drives(settings, error) || !fill_system_folder(settings, options, error)) return cannot_start(error);

    // 4. The machine and its services.
    machine m;
    machine_scope scope(m);
    m.environment = settings.environment;
    archive_options archives{settings.archives, {}, {}};
    // Cache and kept changes in the user's folders; without them, a cache
    // in the temporary folder and nothing kept.
    if (auto cache = korvane_user_folder("XDG_CACHE_HOME", ".cache"); !cache.empty())
        archives.cache_folder = cache / "archives";
    if (auto data = korvane_user_folder("XDG_DATA_HOME", ".local/share"); !data.empty())
        archives.changes_folder = data / "changes";
    disk_system disk(m, settings.drives, archives);
    disk.erase_instead_of_trash(settings.trash_erases);
    if (!drives_readable(disk, settings, error)) return cannot_start(error);
    if (const auto state = korvane_user_folder("XDG_STATE_HOME", ".local/state"); !state.empty())
        disk.keep_partial_copies_journal(state / "partial-copies");
    disk.install();
    keep_fonts_in(korvane_user_folder("XDG_CACHE_HOME", ".cache"));
    graphics_services graphics(m.memory, settings.screen);
    workstation& screen = graphics.screen();

    dump_registry dumps;
    std::unique_ptr<presenter> display = make_presenter(settings, std::move(script), screen, dumps, error);
    if (!display) return cannot_start(error);
    screen.on_frame_changed = [&] { display->frame_changed(screen.frame()); };
    screen.on_tone = [&](unsigned hz, unsigned ticks) { display->play_tone(hz, ticks); };
    display->frame_changed(screen.frame());

    window_services services(m, screen, *display, dumps);
    event_queue& events = services.events();
    wait_for_keys_in_events(disk, events);
    add_host_dump_keys(dumps, screen, disk);
    // Closing the window (or the end of a script) chooses Quit from the menu
    // bar, as the user would, so the shell saves its state on the way out.
    if (!events.on_close_requested) events.on_close_requested = [&services] { services.menus().choose_quit(); };

    install_services_trap(m, graphics, services);
    install_bios_clock(m, *display);
    register_programs(m, disk, services, settings, options);
    // Files dropped from the host's file manager reach the shell through a
    // drive of their own.
    host_drop_receiver drops(disk, services);
    drops.install();

    // 6. The shell, what it hands over, the shell again.
    run_loop loop(m, services, settings.launch_or_default(), dos_runner_for(settings, disk, m, events));
    loop.read_console_with([&disk] { return disk.console_text(); });
    loop.name_programs_with([&disk, &m](const launch_request& request) {
        return name_of_what_runs(launch_of(disk, request), m.environment_value("COMSPEC"));
    });
    loop.add_dump_keys(dumps);
    return loop.run(shell, options.shell_name);
}

}  // namespace
}  // namespace host

#pragma once
// What the host does between runs of the shell. The shell runs as a program
// of the machine; when it ends it may have handed over a program to run
// next. A program of the machine's own (the formatter, the output program)
// runs directly; a real DOS program goes to DOSBox with `--launch run`, and
// is only recorded with `--launch record`. Then the shell starts again and
// finds its state in the shell buffer, which the window services keep for
// the whole run of the host. The loop ends with exit code 0 when the shell
// ends with nothing to run, or once the user closed the window.
#include <functional>
#include <optional>
#include <string>

#include "host/boot/settings.h"
#include "host/display/dump_registry.h"
#include "host/machine/machine.h"
#include "host/window_services/shell_calls.h"
#include "host/window_services/window_services.h"

namespace host {

// Runs a real DOS program that the shell handed over and waits for it to
// end: true when it ran; false with `why`, a sentence for the user, when it
// could not (no DOSBox, say). True with `why` set: it ran but was cut short,
// and `why` says how, following the program's name ("was stopped after 60
// seconds.").
using dos_program_runner = std::function<bool(const launch_request& request, std::string& why)>;

class run_loop {
public:
    // `run_dos` may be empty: real DOS programs then cannot run, and the
    // user is told so.
    run_loop(machine& m, window_services& services, launch_mode launch, dos_program_runner run_dos);

    // Runs the shell (`name` for messages) until it ends with nothing to
    // run; the exit code of the host (1 when the shell cannot even start).
    int run(const program_entry& shell, const std::string& name);

    // One handed-over program, as the loop runs it.
    void run_handed_over(const launch_request& request);

    // Where the loop reads the DOS console's text so far: what one of the
    // machine's own programs (the output program) writes there while it runs
    // is shown to the user in an alert when it ends, not only on the terminal.
    void read_console_with(std::function<std::string()> console) { console_ = std::move(console); }

    // How the screen names a DOS program while it runs: by the name the user
    // opened it by (HI.BAT, not the interpreter that runs it). Without
    // one, by the last part of the program's name.
    void name_programs_with(std::function<std::string(const launch_request&)> name_of) {
        name_of_ = std::move(name_of);
    }

    // The dump's `program_screen`: null while the shell has the screen, else
    // the program it names and the lines it shows.
    void add_dump_keys(dump_registry& dumps);

private:
    void tell_user(const std::string& program, const std::string& why);
    void tell_user_cut_short(const std::string& program, const std::string& how);
    void tell_what_it_said(const std::string& program, const std::string& console_text);

    machine& machine_;
    window_services& services_;
    launch_mode launch_;
    dos_program_runner run_dos_;
    std::function<std::string()> console_;
    std::function<std::string(const launch_request&)> name_of_;
    std::optional<std::string> program_shown_;  // what the plain screen names, while it is up
};

// An alert text of the window services' form, "[icon][line|line][button]",
// with `sentence` broken into lines of at most `width` characters (at most
// five lines; the rest is cut short with "...").
std::string alert_for(int icon, const std::string& sentence, const std::string& button, std::size_t width = 32);

}  // namespace host

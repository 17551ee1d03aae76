#include "host/boot/run_loop.h"

#include <sstream>
#include <utility>
#include <vector>

#include "host/machine/host_messages.h"
#include "host/window_services/program_screen.h"

namespace host {

run_loop::run_loop(machine& m, window_services& services, launch_mode launch, dos_program_runner run_dos)
    : machine_(m), services_(services), launch_(launch), run_dos_(std::move(run_dos)) {}

int run_loop::run(const program_entry& shell, const std::string& name) {
    shell_calls& calls = services_.shell();
    event_queue& events = services_.events();
    for (;;) {
        // Closing the window while no shell runs (a program in DOSBox had the
        // screen) is the same Quit: nothing more runs.
        if (events.close_was_requested()) return 0;
        program_shown_.reset();
        program_run ran = machine_.run_program(shell, "");
        if (!ran.started) {
            report_on_terminal(name + " cannot start: not enough memory (DOS error " + std::to_string(ran.error) + ")");
            return 1;
        }
        events.release_locks();
        std::optional<launch_request> next = calls.take_pending();
        // A shell that quit because the window was closed runs nothing next,
        // whatever it had asked for before.
        if (!next || events.close_was_requested()) return 0;
        run_handed_over(*next);
    }
}

void run_loop::run_handed_over(const launch_request& request) {
    if (const registered_program* own = machine_.find_program(request.program)) {
        program_entry entry = own->entry;  // the table may grow while it runs
        const std::size_t said_before = console_ ? console_().size() : 0;
        program_run ran = machine_.run_program(entry, request.tail);
        if (!ran.started)
            tell_user(request.program, "There is not enough memory to start it.");
        else if (console_)
            tell_what_it_said(request.program, console_().substr(said_before));
        return;
    }
    if (launch_ == launch_mode::record) return;  // the request is in the launches already
    std::string why;
    // While DOSBox has the user, the desktop's window says so instead of
    // showing what the shell last drew, by the name the user opened; the
    // alerts of the run name it so too.
    program_shown_ = name_of_ ? name_of_(request) : request.program.substr(request.program.find_last_of("\\:") + 1);
    const std::string& shown = *program_shown_;
    draw_program_screen(services_.screen(), shown);
    if (!run_dos_) {
        tell_user(shown, "This Korvane cannot run DOS programs: it was built without DOSBox support.");
        return;
    }
    if (!run_dos_(request, why))
        tell_user(shown, why.empty() ? "DOSBox could not run it." : why);
    else if (!why.empty())
        tell_user_cut_short(shown, why);
}

void run_loop::add_dump_keys(dump_registry& dumps) {
    dumps.add("program_screen", [this]() -> nlohmann::json {
        if (!program_shown_) return nullptr;
        return {{"program", *program_shown_}, {"lines", program_screen_lines(*program_shown_)}};
    });
}

void run_loop::tell_user(const std::string& program, const std::string& why) {
    report_on_terminal(program + ": " + why);
    services_.alerts().show(1, alert_for(3, "Cannot run " + program + ". " + why, "OK"));
}

void run_loop::tell_user_cut_short(const std::string& program, const std::string& how) {
    report_on_terminal(program + " " + how);
    services_.alerts().show(1, alert_for(1, program + " " + how, "OK"));
}

void run_loop::tell_what_it_said(const std::string& program, const std::string& console_text) {
    std::string sentence;
    for (char c : console_text) sentence += (c == '\r' || c == '\n') ? ' ' : c;
    if (sentence.find_first_not_of(' ') == std::string::npos) return;
    services_.alerts().show(1, alert_for(1, program + ": " + sentence, "OK"));
}

std::string alert_for(int icon, const std::string& sentence, const std::string& button, std::size_t width) {
    constexpr std::size_t most_lines = 5;
    std::vector<std::string> lines{""};
    auto add = [&](const std::string& word) {
        if (lines.back().empty())
            lines.back() = word;
        else if (lines.back().size() + 1 + word.size() <= width)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    };
    std::istringstream words(sentence);
    std::string word;
    while (words >> word) {
        // The alert form reserves these three characters.
        for (char& c : word)
            if (c == '[' || c == ']' || c == '|') c = '/';
        for (; word.size() > width; word.erase(0, width)) add(word.substr(0, width));  // a long path
        add(word);
    }
    if (lines.size() > most_lines) {
        lines.resize(most_lines);
        std::string& last = lines.back();
        if (last.size() + 3 > width) last.resize(width - 3);
        last += "...";
    }
    std::string text = "[" + std::to_string(icon) + "][";
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "|" : "") + lines[i];
    return text + "][" + button + "]";
}

}  // namespace host

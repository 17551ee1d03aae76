/*
 * Builds a script of steps, has it run headless, then plays the same steps on a live X window
 * through xdotool and compares pictures after them. The script asks for a snapshot after nearly
 * every step, named by the step's index in the journey, and the replay looks up the headless frame
 * by that same index. Each comparison also sets the pace: the next input goes out only once the
 * window shows the expected frame. Failures travel back as text, and an empty string means
 * success. The replay needs the outcome of running this journey's own script, with the same steps
 * and in the same order.
 */
#include "tests/e2e/journey.h"

#include <cctype>
#include <map>
#include <sstream>
#include <thread>

#include "host/display/session_script.h"

namespace e2e {

namespace {

using namespace std::chrono_literals;
using host::script_action;

// True for lines that do something to the program, waits included. Snap and dump only observe, so
// they get no checkpoint, and neither does a line that parses to no action.
bool is_action(const std::string& line) {
    host::script_line parsed = host::parse_script_line(line);
    return parsed.action && parsed.action->what != script_action::kind::snap &&
           parsed.action->what != script_action::kind::dump;
}

// Cannot clash with a step's checkpoint, which has a number in this place.
constexpr const char* start_frame = "step-start.png";

std::string checkpoint_name(std::size_t step) { return "step-" + std::to_string(step) + ".png"; }

// The text after the first word of a line ("key shift+Tab" -> "shift+Tab").
std::string rest_of(const std::string& line) {
    auto blank = line.find(' ');
    return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

}  // namespace

// A failed search also clears the old id, so callers must test it before each use; the steps that
// need the window then fail instead of going to one that is gone.
bool live_window::find(std::chrono::milliseconds limit) {
    id = x->find_window(title, limit);
    return id.has_value();
}

// One entry per line, because the entry's index names its checkpoint: "press\nrelease\n" adds two
// entries, and the final newline adds no empty one. Lines without an action still take up an
// index.
void journey::add(const std::string& lines) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
}

std::string journey::script() const {
    // The window is first awaited in the state the program waits in at
    // start: what comes before that may be stamped late, when the program
    // reads it after its start (two clicks of a double click too far apart).
    std::string text = "snap " + std::string(start_frame) + "\n";
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i] + "\n";
        host::script_line parsed = host::parse_script_line(lines_[i]);
        // is_action is tested first because the action may be absent. Close gets no snapshot, and
        // the replay compares none after it.
        if (is_action(lines_[i]) && parsed.action->what != script_action::kind::close)
            text += "snap " + checkpoint_name(i) + "\n";
    }
    return text;
}

// Plays all steps so far from the beginning, without checkpoints, and leaves the journey itself
// unchanged. Whatever the steps do to the session's drives stays there for the next look, so a
// caller whose steps make or rename files has to set the drive back first.
nlohmann::json journey::look(sessions::session& s) const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    sessions::outcome out = s.run(text + "dump look.json\n");
    return out.dump("look.json");
}

// Polls until the window, scaled down again, equals the expected frame; returns an empty string
// then, or else the latest difference found. At least one attempt is made even with a limit of
// zero. `last` is written only when a screenshot could be scaled down, so it may stay untouched.
std::string wait_for_frame(live_window& window, int scale, const sessions::frame_probe& expected,
                           std::chrono::milliseconds limit, sessions::frame_probe* last) {
    std::string differs = "no screenshot could be taken";
    auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        std::optional<host::rgb_image> shot;
        if (window.id) shot = window.x->screenshot(*window.id);
        if (!shot) {
            // The window may have been made anew (after a DOS program).
            window.find(200ms);
        } else {
            sessions::frame_probe seen;
            if (!unscale(*shot, scale, seen.image)) {
                differs = "the window is not the frame scaled by " + std::to_string(scale) + " (" +
                          std::to_string(shot->width) + "x" + std::to_string(shot->height) + ")";
            } else {
                differs = seen.differences(expected);
                if (last) *last = seen;
                if (differs.empty()) return {};
            }
        }
        std::this_thread::sleep_for(40ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return differs;
}

// Turns a script key name into xdotool's: "Shift+PageUp" gives "shift+Prior". Modifiers and named
// keys match in either case, while a single letter or digit keeps the case it was given. An empty
// result means there is no translation, which the replay reports as an error.
std::string xdotool_key(const std::string& name) {
    static const std::map<std::string, std::string> named{
        {"escape", "Escape"}, {"enter", "Return"},  {"tab", "Tab"},     {"backspace", "BackSpace"},
        {"delete", "Delete"}, {"insert", "Insert"}, {"left", "Left"},   {"right", "Right"},
        {"up", "Up"},         {"down", "Down"},     {"home", "Home"},   {"end", "End"},
        {"pageup", "Prior"},  {"pagedown", "Next"}, {"space", "space"},
    };
    std::string modifiers, key = name;
    // A plus at the very end is left in the key rather than taken as a separator, so "ctrl++"
    // leaves "+" as the key, which ends as no translation.
    for (auto plus = key.find('+'); plus != std::string::npos && plus + 1 < key.size(); plus = key.find('+')) {
        std::string m = key.substr(0, plus);
        for (char& c : m) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (m != "shift" && m != "ctrl" && m != "alt") return {};
        modifiers += m + "+";
        key = key.substr(plus + 1);
    }
    std::string lower = key;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (auto it = named.find(lower); it != named.end()) return modifiers + it->second;
    if (lower.size() >= 2 && lower[0] == 'f' && std::isdigit(static_cast<unsigned char>(lower[1]))) {
        int n = std::atoi(lower.c_str() + 1);
        // F1 to F10 only: "f10" gives "F10", "f11" gives nothing.
        return n >= 1 && n <= 10 ? modifiers + "F" + std::to_string(n) : std::string();
    }
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) return modifiers + key;
    return {};
}

// The journey has to end the program itself, by a close step or by Quit: after the last step the
// program gets 20 seconds to exit, and only exit code 0 counts as success.
std::string journey::replay_in_window(const x_display& x, sessions::session& windowed,
                                      const sessions::outcome& headless) const {
    sessions::running_program program = windowed.start_window({"--scale", std::to_string(scale)},
                                                              {{"DISPLAY", x.name()}, {"SDL_AUDIODRIVER", "dummy"}});
    live_window window(x, "Korvane");
    if (!window.find(20s)) return "no window appeared; " + program.error_text();
    std::string replayed = replay(window, headless, windowed.output_folder());
    if (!replayed.empty()) return replayed;
    std::optional<int> code = program.wait(20s);
    if (!code) return "the program did not end";
    if (*code != 0) return "exit code " + std::to_string(*code) + "; " + program.error_text();
    return "";
}

std::string journey::replay(live_window& window, const sessions::outcome& headless,
                            const std::filesystem::path& keep_in) const {
    const x_display& x = *window.x;
    // Set one gap back, so the first press does not wait.
    auto last_click = std::chrono::steady_clock::now() - click_gap;
    // Keeps a press at least click_gap after the previous click or release, so that two separate
    // steps are not taken for one double click. A double click is a single step with a count of 2.
    auto before_press = [&] {
        auto ready = last_click + click_gap;
        if (std::chrono::steady_clock::now() < ready) std::this_thread::sleep_until(ready);
    };
    // Steps give positions in frame pixels, the window is `scale` times larger: at scale 2, 100 50
    // becomes 200 100. The id is read at each call, since waiting for a frame may have found a new
    // window.
    auto at = [&](int px, int py) { return window.id && x.move_pointer(*window.id, px * scale, py * scale); };

    auto last_action = [&](std::size_t i) {
        for (std::size_t j = i + 1; j < lines_.size(); ++j)
            if (is_action(lines_[j])) return false;
        return true;
    };

    if (!headless.frame(start_frame).valid()) return "the headless run made no " + std::string(start_frame);
    if (std::string differs = wait_for_frame(window, scale, headless.frame(start_frame), step_limit); !differs.empty())
        return "the window did not come up as the headless run did: " + differs;

    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        host::script_line parsed = host::parse_script_line(line);
        if (!parsed.error.empty()) return "step " + std::to_string(i) + " \"" + line + "\": " + parsed.error;
        if (!parsed.action) continue;
        // Runs before snap and dump steps too, and after the previous step's frame has been
        // matched.
        if (before_each_action) before_each_action();
        const script_action& a = *parsed.action;
        bool done = true;
        std::string frame = checkpoint_name(i);
        switch (a.what) {
            case script_action::kind::move:
                done = at(a.x, a.y);
                break;
            case script_action::kind::press:
                before_press();
                done = x.tool({"xdotool", "mousedown", "1"}).has_value();
                break;
            case script_action::kind::release:
                done = x.tool({"xdotool", "mouseup", "1"}).has_value();
                last_click = std::chrono::steady_clock::now();
                break;
            case script_action::kind::click:
                done = at(a.x, a.y);
                before_press();
                done = done && x.tool({"xdotool", "click", "--repeat", std::to_string(a.count), "--delay", "60", "1"});
                last_click = std::chrono::steady_clock::now();
                break;
            case script_action::kind::key: {
                std::string key = xdotool_key(rest_of(line));
                if (key.empty()) return "step " + std::to_string(i) + " \"" + line + "\": no xdotool key for it";
                done = x.tool({"xdotool", "key", key}).has_value();
                break;
            }
            case script_action::kind::type:
                done = x.tool({"xdotool", "type", "--delay", "15", "--", a.text}).has_value();
                break;
            case script_action::kind::shift_down:
                done = x.tool({"xdotool", "keydown", "Shift_L"}).has_value();
                break;
            case script_action::kind::shift_up:
                done = x.tool({"xdotool", "keyup", "Shift_L"}).has_value();
                break;
            case script_action::kind::wait:
                std::this_thread::sleep_for(std::chrono::milliseconds(a.ms));
                break;
            case script_action::kind::close:
                done = window.id && x.ask_to_close(*window.id);
                break;
            case script_action::kind::drag:
                return "step " + std::to_string(i) + " \"" + line + "\": write a drag as press, move and release";
            case script_action::kind::drop:
                // Only another program can drop files on a window; the session
                // tests drop them headless.
                return "step " + std::to_string(i) + " \"" + line + "\": a journey cannot drop host files";
            case script_action::kind::snap:
                // A snap sends no input; the window is compared with the picture the headless run
                // saved under the name in the step.
                frame = a.text;
                break;
            case script_action::kind::dump:
                continue;
        }
        if (!done) return "step " + std::to_string(i) + " \"" + line + "\": xdotool failed";
        if (a.what == script_action::kind::close) continue;

        // A missing frame is accepted only for the last action, and never for a snap; anywhere
        // else it means the headless run stopped early or ran another script.
        const sessions::frame_probe& expected = headless.frame(frame);
        // The last action may end the program (Quit): it shows no frame.
        if (!expected.valid() && a.what != script_action::kind::snap && last_action(i)) continue;
        if (!expected.valid())
            return "step " + std::to_string(i) + " \"" + line + "\": the headless run made no " + frame;
        sessions::frame_probe seen;
        std::string differs = wait_for_frame(window, scale, expected, step_limit, &seen);
        if (!differs.empty()) {
            std::string kept;
            // Without a screenshot that could be scaled down there is no picture of the window to
            // keep, and the message then stands alone.
            if (!keep_in.empty() && seen.valid()) {
                host::write_png(seen.image, keep_in / ("window-" + frame));
                host::write_png(expected.image, keep_in / ("expected-" + frame));
                kept = " (both pictures in " + keep_in.string() + ")";
            }
            return "step " + std::to_string(i) + " \"" + line +
                   "\": the window did not show the headless frame: " + differs + kept;
        }
    }
    return {};
}

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Spelled out as four steps because the replay refuses the script's own drag. Each of them gets
// its own checkpoint, so the frame with the button held down is compared as well.
std::string drag(int x1, int y1, int x2, int y2) {
    return "move " + point(x1, y1) + "\npress\nmove " + point(x2, y2) + "\nrelease";
}

// Halves round down: the rectangle 10, 20, 33, 16 gives "26 28".
std::string centre(const nlohmann::json& r) {
    int x = r[0], y = r[1], w = r[2], h = r[3];
    return std::to_string(x + w / 2) + " " + std::to_string(y + h / 2);
}

// The pointer leads into `dump`, which must outlive it. Titles are searched before items.
const nlohmann::json* menu_object(const nlohmann::json& dump, int object) {
    if (!dump.contains("menu")) return nullptr;
    for (const char* list : {"titles", "items"})
        for (const nlohmann::json& o : dump["menu"][list])
            if (o["object"] == object) return &o;
    return nullptr;
}

// The pointer only moves onto the title; the click goes to the item. If either is not in the dump,
// the result is a line saying so in place of the two steps.
std::string choose(const nlohmann::json& dump, int title, int item) {
    const nlohmann::json* t = menu_object(dump, title);
    const nlohmann::json* i = menu_object(dump, item);
    if (!t || !i) return "# no menu title " + std::to_string(title) + " or item " + std::to_string(item);
    return "move " + centre((*t)["rect"]) + "\nclick " + centre((*i)["rect"]);
}

}  // namespace e2e

/*
 * Turns one line of a session script into an action, an error text, or neither for a blank or
 * comment line. The line is trimmed and split into words, and the verb together with its argument
 * count picks a branch that range-checks the arguments and fills a script_action. Key names and
 * dropped paths go through helpers of their own. Nothing is carried from one line to the next, so
 * a rule that spans lines, such as a release needing a press, is not checked here.
 */
#include "host/display/session_script.h"

#include <charconv>
#include <vector>

#include "host/display/pc_keys.h"

namespace host {

namespace {

// Returns a view into the same characters, so the caller's text must outlive it. Carriage return
// and newline go only from the end, which lets lines with CRLF endings parse alike.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The words are views into `s`, not copies; the drop branch relies on this to find its place in
// the line.
std::vector<std::string_view> words_of(std::string_view s) {
    std::vector<std::string_view> words;
    while (!(s = trim(s)).empty()) {
        auto end = s.find_first_of(" \t");
        words.push_back(s.substr(0, end));
        // The last word has no blank after it, and remove_prefix must not be given npos.
        if (end == std::string_view::npos) break;
        s.remove_prefix(end);
    }
    return words;
}

// The whole word must be a decimal number within low..high: "12x", "+5" and a value too large for
// int all fail. `out` is written only on success, so a default survives a failure.
bool number(std::string_view s, int& out, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// The error texts below spell this number out; change them together.
constexpr int coordinate_limit = 32767;

script_line failure(std::string why) { return {std::nullopt, std::move(why)}; }

script_line key_line(std::string_view name) {
    std::uint16_t modifiers = 0;
    for (;;) {
        auto plus = name.find('+');
        // A plus at the start or end is the key itself, not a separator: "ctrl++" loses "ctrl+"
        // and leaves "+".
        if (plus == std::string_view::npos || plus == 0 || plus + 1 == name.size()) break;
        std::string_view prefix = name.substr(0, plus);
        if (prefix == "shift")
            modifiers |= pc_keys::shift_bits::left_shift;
        else if (prefix == "ctrl")
            modifiers |= pc_keys::shift_bits::control;
        else if (prefix == "alt")
            modifiers |= pc_keys::shift_bits::alternate;
        else
            break;
        name.remove_prefix(plus + 1);
    }
    std::optional<std::uint16_t> code;
    if (name.size() == 1)
        code = pc_keys::character_key(name[0], modifiers);
    else
        code = pc_keys::named_key(name, modifiers);
    if (!code) return failure("unknown key '" + std::string(name) + "'");
    script_action a;
    a.what = script_action::kind::key;
    a.key = *code;
    a.modifiers = modifiers;
    // The shift is added after the lookup, so character_key sees only the modifiers written in the
    // script.
    if (name.size() == 1 && pc_keys::needs_shift(name[0])) a.modifiers |= pc_keys::shift_bits::left_shift;
    return {a, {}};
}

// Paths separated by blanks; one in double quotes may hold blanks.
std::optional<std::vector<std::string>> quoted_paths(std::string_view text) {
    std::vector<std::string> paths;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        if (text[i] == '"') {
            std::size_t end = text.find('"', i + 1);
            // An unclosed quote or an empty pair rejects the whole list, not just that path.
            if (end == std::string_view::npos || end == i + 1) return std::nullopt;
            paths.emplace_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // A quote inside an unquoted path is an ordinary character; only one at the start of a
        // path opens a quoted one.
        std::size_t end = text.find_first_of(" \t", i);
        if (end == std::string_view::npos) end = text.size();
        paths.emplace_back(text.substr(i, end - i));
        i = end;
    }
    if (paths.empty()) return std::nullopt;
    return paths;
}

}  // namespace

script_line parse_script_line(std::string_view line) {
    line = trim(line);
    // No action and an empty error mark a line to skip; a failure has a text.
    if (line.empty() || line.front() == '#') return {};
    auto words = words_of(line);
    std::string_view verb = words[0];
    std::string_view rest = trim(line.substr(verb.size()));
    std::size_t args = words.size() - 1;
    script_action a;
    // Reads words[first] and words[first + 1] unchecked, so each branch must test `args` before
    // calling it.
    auto point = [&](std::size_t first, int& x, int& y) {
        return number(words[first], x, 0, coordinate_limit) && number(words[first + 1], y, 0, coordinate_limit);
    };

    if (verb == "move" && args == 2) {
        a.what = script_action::kind::move;
        if (!point(1, a.x, a.y)) return failure("move needs two coordinates from 0 to 32767");
    } else if (verb == "press" && args == 0) {
        a.what = script_action::kind::press;
    } else if (verb == "release" && args == 0) {
        a.what = script_action::kind::release;
    } else if (verb == "click" && (args == 2 || args == 3)) {
        a.what = script_action::kind::click;
        if (!point(1, a.x, a.y)) return failure("click needs two coordinates from 0 to 32767");
        if (args == 3 && !number(words[3], a.count, 1, 9)) return failure("click count must be 1 to 9");
    } else if (verb == "drag" && args == 4) {
        a.what = script_action::kind::drag;
        if (!point(1, a.x, a.y) || !point(3, a.x2, a.y2)) return failure("drag needs four coordinates from 0 to 32767");
    } else if (verb == "key" && args == 1) {
        return key_line(words[1]);
    } else if (verb == "type" && !rest.empty()) {
        a.what = script_action::kind::type;
        // Every character is checked here, so a line with one that has no key is refused whole.
        for (char c : rest)
            if (!pc_keys::character_key(c, 0)) return failure("type cannot type '" + std::string(1, c) + "'");
        // Taken from `rest`, not the words, so runs of blanks inside the text are kept.
        a.text = std::string(rest);
    } else if (verb == "shift" && args == 1 && (words[1] == "down" || words[1] == "up")) {
        a.what = words[1] == "down" ? script_action::kind::shift_down : script_action::kind::shift_up;
    } else if (verb == "wait" && args == 1) {
        a.what = script_action::kind::wait;
        int ms = 0;
        if (!number(words[1], ms, 0, 3600000)) return failure("wait needs milliseconds");
        a.ms = std::uint32_t(ms);
    } else if ((verb == "snap" || verb == "dump") && !rest.empty()) {
        a.what = verb == "snap" ? script_action::kind::snap : script_action::kind::dump;
        a.text = std::string(rest);
    } else if (verb == "close" && args == 0) {
        a.what = script_action::kind::close;
    } else if (verb == "drop" && args >= 3) {
        // The paths are parsed from the raw line because `words` splits quoted blanks. In `drop 10
        // 20 "a b"` the second coordinate starts at 8 and is 2 long, so the paths begin at offset
        // 10.
        a.what = script_action::kind::drop;
        if (!point(1, a.x, a.y)) return failure("drop needs two coordinates from 0 to 32767, then paths");
        // The words are views of the line: the paths start after the second coordinate.
        std::string_view paths = line.substr(std::size_t(words[2].data() + words[2].size() - line.data()));
        auto list = quoted_paths(paths);
        if (!list) return failure("drop needs at least one path after its coordinates (a quote left open?)");
        a.paths = std::move(*list);
    } else {
        // A known verb with the wrong number of arguments ends here too.
        return failure("not a script line: " + std::string(line));
    }
    return {a, {}};
}

}  // namespace host

#pragma once
// The text of an alert: "[icon][line|line|...][button|button|...]".
// The icon is one digit (0 none, 1 note, 2 question, 3 stop); up to five
// lines and one to three buttons, separated by '|'. The resource compiler
// refuses alerts that do not parse; the window services draw from the parts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct alert_text {
    int icon = 0;
    std::vector<std::string> lines;
    std::vector<std::string> buttons;
};

namespace alert_limits {
constexpr int max_icon = 3;
constexpr std::size_t max_lines = 5;
constexpr std::size_t max_buttons = 3;
constexpr std::size_t max_line_length = 40;
constexpr std::size_t max_button_length = 12;
}  // namespace alert_limits

// The parts of an alert text, or nothing (with the reason in `error` when
// given) when it is not in the form above.
inline std::optional<alert_text> parse_alert_text(std::string_view s, std::string* error = nullptr) {
    auto fail = [&](const char* why) -> std::optional<alert_text> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Splits one "[...]" group at s[pos] into its '|' separated parts.
    auto group = [&](std::size_t& pos, std::vector<std::string>& parts) {
        if (pos >= s.size() || s[pos] != '[') return false;
        const std::size_t end = s.find(']', pos + 1);
        if (end == std::string_view::npos) return false;
        std::string_view inner = s.substr(pos + 1, end - pos - 1);
        parts.clear();
        std::size_t start = 0;
        for (;;) {
            const std::size_t bar = inner.find('|', start);
            parts.emplace_back(inner.substr(start, bar == std::string_view::npos ? bar : bar - start));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        pos = end + 1;
        return true;
    };

    alert_text a;
    std::size_t pos = 0;
    std::vector<std::string> icon;
    if (!group(pos, icon) || icon.size() != 1 || icon[0].size() != 1 || icon[0][0] < '0' ||
        icon[0][0] > char('0' + alert_limits::max_icon))
        return fail("the icon must be one digit from 0 to 3 in brackets");
    a.icon = icon[0][0] - '0';
    if (!group(pos, a.lines)) return fail("the lines must follow the icon in brackets");
    if (a.lines.size() > alert_limits::max_lines) return fail("an alert has at most five lines");
    for (const auto& l : a.lines)
        if (l.size() > alert_limits::max_line_length) return fail("an alert line has at most 40 characters");
    if (!group(pos, a.buttons)) return fail("the buttons must follow the lines in brackets");
    if (a.buttons.size() > alert_limits::max_buttons) return fail("an alert has at most three buttons");
    for (const auto& b : a.buttons)
        if (b.empty() || b.size() > alert_limits::max_button_length)
            return fail("a button text has 1 to 12 characters");
    if (pos != s.size()) return fail("nothing may follow the buttons");
    return a;
}

}  // namespace host

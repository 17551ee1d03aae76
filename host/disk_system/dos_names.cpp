#include "host/disk_system/dos_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace host::dos_names {

namespace {

constexpr std::array<bool, 256> name_chars = [] {
    std::array<bool, 256> chars{};
    for (int c = 'A'; c <= 'Z'; ++c) chars[std::size_t(c)] = chars[std::size_t(c - 'A' + 'a')] = true;
    for (int c = '0'; c <= '9'; ++c) chars[std::size_t(c)] = true;
    for (unsigned char c : std::string_view("!#$%&'()-@^_`{}~")) chars[c] = true;
    return chars;
}();

}  // namespace

bool is_name_char(unsigned char c) { return name_chars[c]; }

std::string upper(std::string_view text) {
    std::string s(text);
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

namespace {

bool all_name_chars(std::string_view s, bool wildcards) {
    return std::all_of(s.begin(), s.end(), [&](char c) {
        return is_name_char(static_cast<unsigned char>(c)) || (wildcards && (c == '?' || c == '*'));
    });
}

struct parts {
    std::string_view base, ext;
    bool has_dot = false;
};

parts split(std::string_view name) {
    auto dot = name.find('.');
    if (dot == std::string_view::npos) return {name, {}, false};
    return {name.substr(0, dot), name.substr(dot + 1), true};
}

}  // namespace

// One pass: every host name of a first listing is asked.
bool is_valid_83(std::string_view name) {
    std::size_t base = 0, ext = 0;
    bool dot = false;
    for (unsigned char c : name) {
        if (c == '.' && !dot) {
            dot = true;
            continue;
        }
        if (!name_chars[c] || (dot ? ++ext > 3 : ++base > 8)) return false;
    }
    return base > 0 && (!dot || ext > 0);  // "NAME." is not how DOS lists a name
}

bool has_wildcards(std::string_view text) { return text.find_first_of("?*") != std::string_view::npos; }

std::optional<std::string> canonical_component(std::string_view text, bool wildcards) {
    parts p = split(text);
    if (p.base.empty() || p.ext.find('.') != std::string_view::npos) return std::nullopt;
    if (!all_name_chars(p.base, wildcards) || !all_name_chars(p.ext, wildcards)) return std::nullopt;
    std::string name = upper(p.base.substr(0, 8));
    if (!p.ext.empty()) name += "." + upper(p.ext.substr(0, 3));
    return name;
}

std::string padded_form(std::string_view name) {
    std::string out(11, ' ');
    if (name == "." || name == "..") {
        out.replace(0, name.size(), name);
        return out;
    }
    parts p = split(name);
    out.replace(0, std::min<std::size_t>(p.base.size(), 8), p.base.substr(0, 8));
    out.replace(8, std::min<std::size_t>(p.ext.size(), 3), p.ext.substr(0, 3));
    return out;
}

std::string name_of_padded(std::string_view padded) {
    auto trim = [](std::string_view s) {
        auto end = s.find_last_not_of(' ');
        return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
    };
    std::string base = trim(padded.substr(0, 8));
    std::string ext = padded.size() > 8 ? trim(padded.substr(8, 3)) : std::string();
    return ext.empty() ? base : base + "." + ext;
}

std::string padded_pattern(std::string_view pattern) {
    if (pattern == "." || pattern == "..") return padded_form(pattern);
    std::string out(11, ' ');
    auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                std::fill(out.begin() + long(at + i), out.begin() + long(at + width), '?');
                return;
            }
            out[at + i] = char(std::toupper(static_cast<unsigned char>(part[i])));
        }
    };
    parts p = split(pattern);
    fill(p.base, 0, 8);
    fill(p.ext, 8, 3);
    return out;
}

bool padded_match(std::string_view pattern, std::string_view name) {
    if (pattern.size() != 11 || name.size() != 11) return false;
    for (std::size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    return padded_match(padded_pattern(pattern), padded_form(upper(name)));
}

namespace {

// Name characters kept upper-cased, others '_'; one '_' for each UTF-8
// sequence; spaces (and dots in the base) dropped.
std::string alias_part(std::string_view text, bool drop_dots) {
    std::string out;
    for (unsigned char c : text) {
        if (c == ' ' || (drop_dots && c == '.')) continue;
        if (c >= 0x80 && c < 0xC0) continue;  // continuation of a UTF-8 sequence
        out += is_name_char(c) ? (c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c)) : '_';
    }
    return out;
}

std::string alias_for(int n, std::string_view base, std::string_view ext) {
    std::string suffix = "~" + std::to_string(n);
    std::string alias = std::string(base.substr(0, 8 - std::min<std::size_t>(suffix.size(), 7))) + suffix;
    if (!ext.empty()) alias += "." + std::string(ext);
    return alias;
}

// A set of names kept elsewhere, open-addressed: a folder's names go in
// without a node each.
class name_set {
public:
    explicit name_set(std::size_t expected) { resize(expected * 2 + 16); }
    // False when the name was there already.
    bool insert(std::string_view name) {
        std::size_t at = slot_of(name);
        if (slots_[at].data()) return false;
        slots_[at] = name;
        if (++size_ * 2 > slots_.size()) resize(slots_.size() * 2);
        return true;
    }
    bool contains(std::string_view name) const { return slots_[slot_of(name)].data() != nullptr; }

private:
    // Where the name is, or the empty slot it would take.
    std::size_t slot_of(std::string_view name) const {
        std::size_t at = std::hash<std::string_view>()(name) & mask_;
        while (slots_[at].data() && slots_[at] != name) at = (at + 1) & mask_;
        return at;
    }
    void resize(std::size_t at_least) {
        std::size_t capacity = 16;
        while (capacity < at_least) capacity <<= 1;
        std::vector<std::string_view> old = std::move(slots_);
        slots_.assign(capacity, std::string_view());
        mask_ = capacity - 1;
        for (auto& name : old)
            if (name.data()) slots_[slot_of(name)] = name;
    }

    std::vector<std::string_view> slots_;  // a null view: empty
    std::size_t mask_ = 0, size_ = 0;
};

}  // namespace

std::vector<name_pair> map_host_names(std::vector<std::string> host_names) {
    host_names.erase(std::remove_if(host_names.begin(), host_names.end(),
                                    [](const std::string& n) { return n.empty() || n[0] == '.'; }),
                     host_names.end());
    {
        auto order =
            name_byte_order(host_names.size(), [&](std::size_t i) -> const std::string& { return host_names[i]; });
        std::vector<std::string> sorted;
        sorted.reserve(host_names.size());
        for (auto i : order) sorted.push_back(std::move(host_names[i]));
        host_names = std::move(sorted);
    }
    host_names.erase(std::unique(host_names.begin(), host_names.end()), host_names.end());

    std::vector<name_pair> out;
    out.reserve(host_names.size());
    std::vector<std::uint32_t> valid;  // the names shown as they are, upper-cased
    for (auto& host : host_names) {
        out.push_back({std::move(host), {}});
        name_pair& pair = out.back();
        if (!is_valid_83(pair.host)) continue;
        pair.dos = upper(pair.host);
        valid.push_back(std::uint32_t(out.size() - 1));
    }
    // Of names alike but for case, the first in byte order keeps the name;
    // sorted by DOS name, the alike stand together. `shown` is what they
    // keep, in order, for the aliases to keep clear of.
    auto by_dos = name_byte_order(valid.size(), [&](std::size_t i) -> const std::string& { return out[valid[i]].dos; });
    std::vector<std::string_view> shown;
    shown.reserve(valid.size());
    for (std::size_t i = 0; i < by_dos.size();) {
        std::size_t end = i + 1;
        std::uint32_t first = valid[by_dos[i]];
        while (end < by_dos.size() && out[valid[by_dos[end]]].dos == out[first].dos)
            first = std::min(first, valid[by_dos[end++]]);
        for (std::size_t j = i; j < end; ++j)
            if (valid[by_dos[j]] != first) out[valid[by_dos[j]]].dos.clear();
        shown.push_back(out[first].dos);
        i = end;
    }
    name_set aliases(16);
    auto taken = [&](std::string_view alias) {
        return std::binary_search(shown.begin(), shown.end(), alias) || aliases.contains(alias);
    };
    // The number each alias stem tries next. An alias keeps at most six
    // characters of the base, so names whose bases begin alike try the same
    // aliases; every number below the kept one gave a name already taken,
    // and taken names stay taken, so starting there finds the alias counting
    // from 1 would, without trying K²/2 names for K alike names.
    std::unordered_map<std::string, int> next_number;
    for (auto& pair : out) {
        if (!pair.dos.empty()) continue;
        std::string_view host = pair.host;
        auto dot = host.find_last_of('.');
        std::string base = alias_part(dot == std::string_view::npos ? host : host.substr(0, dot), true);
        std::string ext = dot == std::string_view::npos ? std::string() : alias_part(host.substr(dot + 1), false);
        if (base.empty()) base = "_";
        ext = ext.substr(0, 3);
        int& n = next_number[base.substr(0, 6) + '.' + ext];
        for (n = std::max(n, 1);; ++n) {
            std::string alias = alias_for(n, base, ext);
            if (taken(alias)) continue;
            pair.dos = std::move(alias);
            aliases.insert(pair.dos);
            ++n;
            break;
        }
    }
    return out;
}

}  // namespace host::dos_names

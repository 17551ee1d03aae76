#pragma once
// DOS 8.3 names: which characters DOS allows, the 11-character blank-padded
// form that wildcard matching works on, and the mapping of a folder's host
// names to DOS names with stable BASE~N.EXT aliases.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::dos_names {

// Characters DOS allows in a name (besides the one dot between base and extension).
bool is_name_char(unsigned char c);
// A host name that DOS can show as it is, upper-cased: base of 1-8, extension
// of 0-3 name characters.
bool is_valid_83(std::string_view name);
std::string upper(std::string_view text);

// One path component as a DOS program typed it, the way DOS reads it: upper
// case, base cut to 8 and extension to 3, a final dot dropped. Nothing when it
// holds a character DOS does not allow (wildcards only when `wildcards`).
std::optional<std::string> canonical_component(std::string_view text, bool wildcards);
bool has_wildcards(std::string_view text);

// "NAME.EXT" <-> "NAME    EXT". "." and ".." keep their dots in the base.
std::string padded_form(std::string_view name);
std::string name_of_padded(std::string_view padded);
// The padded form of a search pattern: "*" fills the rest of its part with "?".
std::string padded_pattern(std::string_view pattern);
// "?" matches any character, the padding blanks included.
bool padded_match(std::string_view padded_pattern, std::string_view padded_name);
bool wildcard_match(std::string_view pattern, std::string_view name);

// The order of `count` names (`name_of(i)`) in bytes, as std::sort of the
// names would give it: eight bytes are compared as one number, the rest only
// where those agree, since a folder's names mostly differ early (after what
// they all begin with).
template <typename NameOf>
std::vector<std::uint32_t> name_byte_order(std::size_t count, NameOf name_of) {
    struct keyed {
        std::uint64_t prefix;
        std::uint32_t index;
    };
    // Bytes every name begins with decide nothing: the number is taken
    // after them ("Quarterly report 00001", "Quarterly report 00002").
    std::size_t common = count ? std::string_view(name_of(0)).size() : 0;
    for (std::uint32_t i = 1; i < count && common; ++i) {
        std::string_view n = name_of(i), first = name_of(0);
        std::size_t same = 0;
        while (same < common && same < n.size() && n[same] == first[same]) ++same;
        common = same;
    }
    std::vector<keyed> keys(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view n = std::string_view(name_of(i)).substr(common);
        std::uint64_t prefix = 0;
        for (std::size_t b = 0; b < 8; ++b)
            prefix = prefix << 8 | (b < n.size() ? static_cast<unsigned char>(n[b]) : 0u);
        keys[i] = {prefix, i};
    }
    auto before = [&](const keyed& a, const keyed& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return std::string_view(name_of(a.index)) < std::string_view(name_of(b.index));
    };
    if (!std::is_sorted(keys.begin(), keys.end(), before)) std::sort(keys.begin(), keys.end(), before);
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = keys[i].index;
    return order;
}

struct name_pair {
    std::string host;
    std::string dos;
};
// The DOS names of a folder's host entries. Names beginning with '.' are left
// out. A valid 8.3 name is shown upper-cased; when several host names differ
// only in case, the first in byte order (the upper-case one if there is one)
// keeps the name and the others get aliases like every other name, numbered
// in byte order of the host names, so they stay the same while the folder's
// contents do. The result is sorted by host name.
std::vector<name_pair> map_host_names(std::vector<std::string> host_names);

}  // namespace host::dos_names

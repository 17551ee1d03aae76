/*
 * Builds a location by walking the path text one component at a time over a stack of canonical
 * names, which ".." pops. The walk starts from the root or from the chosen drive's current folder,
 * and the first bad component ends it with a DOS error code. No drive is asked, so a parsed path
 * may still name nothing.
 */
#include "host/disk_system/dos_path.h"

#include <algorithm>

#include "host/disk_system/dos_names.h"
#include "host/machine/memory_arena.h"

namespace host {

dos_result<dos_location> parse_dos_path(std::string_view text, int current_drive,
                                        const std::array<dos_path, drive_count>& current_folders, path_use use) {
    using result = dos_result<dos_location>;
    dos_location where;
    where.drive = current_drive;
    if (text.size() >= 2 && text[1] == ':') {
        char letter = char(dos_names::upper(text.substr(0, 1))[0]);
        if (letter < 'A' || letter >= 'A' + drive_count) return result::failure(dos_error::invalid_drive);
        where.drive = letter - 'A';
        text.remove_prefix(2);
    }
    // "C:X" starts from C:'s own current folder, even while another drive is current.
    if (!text.empty() && text[0] == '\\')
        text.remove_prefix(1);
    else
        where.parts = current_folders[std::size_t(where.drive)];

    where.parts.reserve(where.parts.size() + std::size_t(std::count(text.begin(), text.end(), '\\')) + 1);
    // The root's own backslash is already removed, so "C:\" passes for every use, while "DOCS\"
    // passes only as a folder.
    if (!text.empty() && text.back() == '\\') {
        if (use != path_use::folder) return result::failure(dos_error::path_not_found);
        text.remove_suffix(1);
    }
    while (!text.empty()) {
        auto cut = text.find('\\');
        std::string_view part = text.substr(0, cut);
        bool last = cut == std::string_view::npos;
        text = last ? std::string_view() : text.substr(cut + 1);
        if (part.empty()) return result::failure(dos_error::path_not_found);
        if (part == ".") continue;
        if (part == "..") {
            // From \DOCS, "..\..\X" fails here: the first ".." has emptied the stack.
            if (where.parts.empty()) return result::failure(dos_error::access_denied);
            where.parts.pop_back();
            continue;
        }
        bool wildcards = last && use == path_use::pattern;
        auto name = dos_names::canonical_component(part, wildcards);
        if (!name) {
            if (!last) return result::failure(dos_error::path_not_found);
            // Parsing again with wildcards allowed separates "A*.TXT" (2 for a file) from
            // "A*+.TXT", whose "+" gives 5.
            if (dos_names::has_wildcards(part) && dos_names::canonical_component(part, true))
                return result::failure(use == path_use::folder ? dos_error::path_not_found : dos_error::file_not_found);
            return result::failure(dos_error::access_denied);
        }
        where.parts.push_back(*name);
    }
    return where;
}

std::string joined(const dos_path& parts) {
    std::string out;
    // Components are never empty, so `out` is empty only before the first one.
    for (auto& p : parts) out += (out.empty() ? "" : "\\") + p;
    return out;
}

}  // namespace host

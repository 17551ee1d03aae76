// DOS paths and the 8.3 aliases of host names. The first line is a path a
// DOS program typed; each further line a host name in one folder. A path
// that parses stays on a drive A: to P: with canonical 8.3 components and
// no "..", "/" or NUL; every host name not beginning with '.' gets one
// valid, upper-case 8.3 name, no two alike, and the same ones whatever the
// order the folder lists them in.
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/disk_system/dos_names.h"
#include "host/disk_system/dos_path.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using namespace host;

void check_path(std::string_view text) {
    const std::array<dos_path, drive_count> current{dos_path{"DOCS", "SUB"}, dos_path{}, dos_path{"A"}};
    for (path_use use : {path_use::file, path_use::folder, path_use::pattern}) {
        const dos_result<dos_location> r = parse_dos_path(text, 2, current, use);
        if (!r.ok()) continue;
        fuzz_check(r.value.drive >= 0 && r.value.drive < drive_count, "a drive outside A: to P:");
        for (std::size_t i = 0; i < r.value.parts.size(); ++i) {
            const std::string& part = r.value.parts[i];
            const bool last = i + 1 == r.value.parts.size();
            fuzz_check(!part.empty() && part != "." && part != "..", "an empty, '.' or '..' component");
            fuzz_check(part.find('/') == std::string::npos && part.find('\0') == std::string::npos,
                       "a component the host would split");
            fuzz_check(part == dos_names::upper(part), "a component not in upper case");
            if (use == path_use::pattern && last && dos_names::has_wildcards(part)) continue;
            fuzz_check(dos_names::is_valid_83(part), "a component that is not an 8.3 name");
        }
    }
}

void check_aliases(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<dos_names::name_pair> mapped = dos_names::map_host_names(names);
    std::reverse(names.begin(), names.end());
    fuzz_check(dos_names::map_host_names(names).size() == mapped.size(), "the listing order changes the names");
    std::set<std::string> hosts, dos;
    for (const auto& p : mapped) {
        fuzz_check(dos_names::is_valid_83(p.dos), "an alias that is not an 8.3 name");
        fuzz_check(p.dos == dos_names::upper(p.dos), "an alias not in upper case");
        fuzz_check(dos.insert(p.dos).second, "two host names with one DOS name");
        fuzz_check(hosts.insert(p.host).second, "a host name mapped twice");
    }
    std::size_t listed = 0;
    for (const std::string& n : names) listed += n[0] != '.';
    fuzz_check(hosts.size() == listed, "a host name without a DOS name");
    const std::vector<dos_names::name_pair> again = dos_names::map_host_names(names);
    for (std::size_t i = 0; i < again.size(); ++i)
        fuzz_check(again[i].host == mapped[i].host && again[i].dos == mapped[i].dos,
                   "the listing order changes the names");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t first_end = text.find('\n');
    check_path(text.substr(0, first_end));
    std::vector<std::string> names;
    while (first_end != std::string_view::npos && !text.empty()) {
        const std::size_t end = text.find('\n');
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string name(text.substr(0, text.find('\n')));
        // What a folder can hold: no empty name, '/' or NUL, no "." or "..".
        if (name.empty() || name == "." || name == ".." ||
            name.find_first_of(std::string("/\0", 2)) != std::string::npos)
            continue;
        if (name.size() <= 255 && names.size() < 256) names.push_back(name);
    }
    check_aliases(names);
    return 0;
}

/*
 * Keeps a list of named producers and turns it into one JSON object, or a file of it, on request.
 * No value is stored: collect runs the producers at the moment it is called, and write builds on
 * collect.
 */
#include "host/display/dump_registry.h"

#include <fstream>
#include <system_error>

namespace host {

void dump_registry::add(std::string key, producer make) {
    for (auto& [name, existing] : keys_)
        if (name == key) {
            existing = std::move(make);
            return;
        }
    keys_.emplace_back(std::move(key), std::move(make));
}

void dump_registry::remove(const std::string& key) {
    std::erase_if(keys_, [&](const auto& entry) { return entry.first == key; });
}

bool dump_registry::has(const std::string& key) const {
    for (auto& entry : keys_)
        if (entry.first == key) return true;
    return false;
}

nlohmann::json dump_registry::collect() const {
    nlohmann::json all = nlohmann::json::object();
    // A key whose producer is empty still appears, with the value null.
    for (auto& [name, make] : keys_) all[name] = make ? make() : nlohmann::json();
    return all;
}

bool dump_registry::write(const std::filesystem::path& path, std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::filesystem::path temporary = path;
    // Appended to the whole name, so state.json gives state.json.partial in the same folder and
    // the rename stays within one file system.
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot create " + temporary.string());
        // DOS texts are code page 437 bytes; any that are not UTF-8 become U+FFFD
        // rather than failing the whole dump.
        out << collect().dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Flushed before the check so that a full disk shows here, while an earlier file at path
        // is still untouched.
        out.flush();
        if (!out) return fail("cannot write " + temporary.string());
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return fail("cannot rename into " + path.string());
    }
    return true;
}

}  // namespace host

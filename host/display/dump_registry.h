#pragma once
// The state a session script's `dump` line writes: one JSON object whose keys
// come from the services that own them. Each service adds its keys once, at
// start, with a function that builds the value when a dump is taken:
//
//     dumps.add("menu", [this] { return menu_as_json(); });
//
// A key added twice keeps the later producer, so a service that is built
// again (the shell restarted) simply replaces its own.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

class dump_registry {
public:
    using producer = std::function<nlohmann::json()>;

    void add(std::string key, producer make);
    void remove(const std::string& key);
    bool has(const std::string& key) const;

    // Every key with its current value.
    nlohmann::json collect() const;

    // Writes collect() to `path`: into a temporary file beside it first, then
    // renamed into place, so a reader never sees half a dump. False (and a
    // reason in `error`) when the file cannot be written.
    bool write(const std::filesystem::path& path, std::string* error = nullptr) const;

private:
    std::vector<std::pair<std::string, producer>> keys_;
};

}  // namespace host

#pragma once
// Reading the dumps of a headless run, for benchmarks that click on what
// the desktop shows.
#include <string>

#include <nlohmann/json.hpp>

namespace browsing {

// The object of the dump's desktop tree labelled `label`, or null.
inline const nlohmann::json* labelled(const nlohmann::json& dump, const std::string& label) {
    for (const nlohmann::json& o : dump["tree"])
        if (o.contains("label") && o["label"] == label) return &o;
    return nullptr;
}

// The centre of a dump's [x, y, w, h] as a script's "X Y".
inline std::string centre_of(const nlohmann::json& rect) {
    return std::to_string(rect[0].get<int>() + rect[2].get<int>() / 2) + " " +
           std::to_string(rect[1].get<int>() + rect[3].get<int>() / 2);
}

}  // namespace browsing

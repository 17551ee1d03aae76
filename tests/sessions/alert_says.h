#pragma once
// A check for the session tests: whether a dump shows an alert holding
// some words, naming the dialog it found when not.
#include <gtest/gtest.h>

#include <string>

#include "session_runner.h"

namespace sessions {

inline ::testing::AssertionResult alert_says(const nlohmann::json& dump, const std::string& words) {
    if (alert_text(dump).find(words) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no alert saying \"" << words << "\": " << dump["dialog"].dump();
}

}  // namespace sessions

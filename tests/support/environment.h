#pragma once
// What a test needs of the machine it runs on beyond the build: a private X
// server, DOSBox with a sandbox that works, user extended attributes, folder
// watches, a second file system. Where one is missing a test is skipped with
// the reason, except in CI (CI=true in the environment), where every one of
// them is there by scripts/ensure-packages, so a missing one is a fault of
// the machine: there the test fails with the reason, and no group of tests
// can go quietly unrun.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace test_environment {

// Whether this run is CI's: CI is set, and not to "false" or "0".
inline bool strict() {
    const char* ci = std::getenv("CI");
    if (!ci || !*ci) return false;
    const std::string value = ci;
    return value != "false" && value != "0";
}

// `present` as it is; a failure saying what is missing when it is false in
// CI. For tests that check less where the machine offers less.
inline bool has(bool present, const std::string& what) {
    if (!present && strict()) ADD_FAILURE() << "CI=true, and this machine lacks " << what;
    return present;
}

}  // namespace test_environment

// Ends the test for want of `reason` (something of the machine): skipped,
// or failed in CI. One statement with no `else`, as GTEST_SKIP is, so an
// `if` before it needs no braces.
#define SKIP_FOR_ENVIRONMENT(reason)                                                                             \
    return GTEST_MESSAGE_(test_environment::strict() ? "CI=true, and the test cannot run on this machine:" : "", \
                          test_environment::strict() ? ::testing::TestPartResult::kFatalFailure                  \
                                                     : ::testing::TestPartResult::kSkip)                         \
           << (reason)

#pragma once
// The fixture of a journey in the window: skipped without an X display or
// a built korvane; prepare() lays the same drives in both sessions, the
// steps are played in `headless` first and shown in `windowed`.
#include <gtest/gtest.h>

#include "tests/e2e/journey.h"
#include "tests/support/environment.h"

namespace e2e {

class journey_test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.available()) SKIP_FOR_ENVIRONMENT(x.why());
        for (sessions::session* s : {&headless, &windowed}) prepare(*s);
    }
    // What each of the two sessions holds before the journey.
    virtual void prepare(sessions::session& s) = 0;

    x_display x;
    sessions::session headless, windowed;
    journey j;
};

}  // namespace e2e

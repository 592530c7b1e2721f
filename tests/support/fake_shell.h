// The rules' shell for tests: boxes recorded as they come, with nothing to bring up to date before them.
#pragma once

#include "rules/game.h"
#include "support/fake_outside.h"

namespace trempal::testing {

struct FakeShell : Platform, FakeOutside {
    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override
    {
        showBox(text, title, style);
    }
    double timeOfDay() override { return clock; }
};

}  // namespace trempal::testing

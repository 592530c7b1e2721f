// A platform for tests: boxes are recorded (and may run code while "open"), the clock is set, and the winners'
// table lives in a scratch folder, through calls a test can make fail.
#pragma once

#include "core/platform.h"
#include "support/fake_outside.h"
#include "support/scratch_table.h"

namespace trempal::testing {

class FakePlatform : public Platform, public FakeOutside, public ScratchTable {
public:
    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override
    {
        showBox(text, title, style);
    }
    double timeOfDay() override { return clock; }
};

}  // namespace trempal::testing

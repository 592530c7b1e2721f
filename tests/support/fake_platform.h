// A platform for tests: boxes are recorded (and may run code while "open"), files live in memory, the clock is set.
#pragma once

#include "core/platform.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace trempal::testing {

struct Box {
    std::string text, title;
    BoxStyle style;
    friend bool operator==(const Box&, const Box&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Box& b)
    {
        return os << '"' << b.text << "\" titled \"" << b.title << "\" style " << static_cast<int>(b.style);
    }
};

class FakePlatform : public Platform {
public:
    std::vector<Box> boxes;
    std::function<void(const Box&)> whileOpen;  // runs while the box is up, as the toolkit's event loop would
    double clock = 43200.25;
    std::map<std::string, std::string, std::less<>> files;
    std::string failWrites;  // when set, every write fails with this reason

    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override
    {
        // A copy: a box opened while this one is up grows the list under it.
        const Box box{std::string(text), std::string(title), style};
        boxes.push_back(box);
        if (whileOpen)
            whileOpen(box);
    }
    double timeOfDay() override { return clock; }
    std::optional<std::string> readRecordFile(std::string_view name) override
    {
        const auto it = files.find(name);
        if (it == files.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<std::string> replaceRecordFile(std::string_view name, std::string_view content) override
    {
        if (!failWrites.empty())
            return failWrites;
        files[std::string(name)] = std::string(content);
        return std::nullopt;
    }
    std::string recordPath(std::string_view name) override { return "/records/" + std::string(name); }
};

}  // namespace trempal::testing

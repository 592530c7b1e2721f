// A platform for tests: boxes are recorded (and may run code while "open"), the clock is set, and the record store
// works in a folder of its own under the system's temporary folder, through calls a test can make fail.
#pragma once

#include "core/platform.h"
#include "records/record_store.h"
#include "support/faulty_calls.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace trempal {

inline std::ostream& operator<<(std::ostream& os, const RecordStore::Pair& pair)
{
    return os << "level " << pair.level << ", name \"" << pair.name << '"';
}
inline std::ostream& operator<<(std::ostream& os, const StoreFailure& failure)
{
    return os << failure.path << ": " << failure.reason;
}

}  // namespace trempal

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

// A folder that is gone again with the object.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("trempal-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class FakePlatform : public Platform {
public:
    std::vector<Box> boxes;
    std::function<void(const Box&)> whileOpen;  // runs while the box is up, as the toolkit's event loop would
    double clock = 43200.25;
    FaultyCalls calls;

    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override
    {
        // A copy: a box opened while this one is up grows the list under it.
        const Box box{std::string(text), std::string(title), style};
        boxes.push_back(box);
        if (whileOpen)
            whileOpen(box);
    }
    double timeOfDay() override { return clock; }
    // The winners' table in a scratch folder of its own, made on first use.
    RecordStore& recordStore()
    {
        if (!store_) {
            scratch_.emplace();
            store_.emplace([folder = folder().string()] { return folder; }, calls);
        }
        return *store_;
    }

    // The table's folder, which nothing makes before the first store.
    std::filesystem::path folder()
    {
        if (!scratch_)
            recordStore();
        return scratch_->path() / "trempal";
    }
    // A file of the table as bytes, or nothing when it is not there.
    std::optional<std::string> file(std::string_view name)
    {
        std::ifstream in(folder() / std::string(name), std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void put(std::string_view name, std::string_view bytes)
    {
        std::filesystem::create_directories(folder());
        std::ofstream(folder() / std::string(name), std::ios::binary) << bytes;
    }
    // Every name in the table's folder, in order; but for the lock file, which stays for good.
    std::vector<std::string> inFolder()
    {
        std::vector<std::string> names;
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(folder(), missing))
            if (entry.path().filename() != "trempal.lock")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::optional<ScratchFolder> scratch_;
    std::optional<RecordStore> store_;
};

}  // namespace trempal::testing

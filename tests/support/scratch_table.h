// The winners' table in a folder of its own under the system's temporary folder, through file calls a test can
// make fail, with the files' bytes to lay and to look at.
#pragma once

#include "store/record_store.h"
#include "support/faulty_calls.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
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
    os << failure.path << ": kind " << static_cast<int>(failure.kind);
    if (!failure.leadsTo.empty())
        os << ", leading to " << failure.leadsTo;
    return os << (failure.folderNotMade ? ", the folder not made" : "");
}

}  // namespace trempal

namespace trempal::testing {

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

class ScratchTable {
public:
    FaultyCalls calls;

    // Made on first use.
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

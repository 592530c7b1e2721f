// The winners' table on disk: two one-line files read in bounded steps and written as one pair, under a lock.
#pragma once

#include "records/file_calls.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace trempal {

inline constexpr std::string_view kLevelFile = "rec.txt";
inline constexpr std::string_view kNameFile = "reco.txt";

// What a table reads as when a file is missing or holds no level: the table just after a reset.
inline constexpr std::int16_t kFreshLevel = 1;

// A first line longer than this is cut here: no file can make a read take more memory or time than this.
inline constexpr std::size_t kLongestLine = 1 << 20;

// The bytes of the files against the game's own UTF-8. As is, unless a system wants another code page.
class TextEncoding {
public:
    virtual ~TextEncoding() = default;
    virtual std::string encode(std::string_view text) const { return std::string(text); }
    virtual std::string decode(std::string_view bytes) const { return std::string(bytes); }
};

struct StoreFailure {
    std::string path;    // the file or folder that stood in the way
    std::string reason;  // in the player's language
};

class RecordStore {
public:
    // `folder` is asked at every access, so the table follows a change of the player's environment;
    // a file missing there is read from `legacyFolder` when one is given.
    explicit RecordStore(std::function<std::string()> folder, FileCalls& calls = systemFileCalls(),
                         const TextEncoding& encoding = plainText(), std::string legacyFolder = {});

    std::int16_t readLevel();
    struct Pair {
        std::int16_t level;
        std::string name;
    };
    Pair readPair();  // both under one lock, so never one file of one store and one of another

    // Replaces both files with one item and a line end each, or neither.
    std::optional<StoreFailure> store(std::string_view level, std::string_view name);

    std::string path(std::string_view file) const;

    static const TextEncoding& plainText();

private:
    std::optional<std::string> readItem(const std::string& folder, std::string_view file);
    std::optional<std::string> readBytes(const std::string& path, bool& missing);
    void recover(const std::string& folder);
    std::optional<StoreFailure> commit(const std::string& folder, std::string_view level, std::string_view name);

    std::function<std::string()> folder_;
    FileCalls& calls_;
    const TextEncoding& encoding_;
    std::string legacyFolder_;
};

// The player-facing text for an errno value from the file calls.
std::string failureReason(int error);

}  // namespace trempal

// Any bytes as a record file: both readers must come back, within range, with what a read of the table promises.
#include "store/record_files.h"
#include "store/record_store.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <string_view>

namespace {

using namespace trempal;


void check(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// One record file on disk, read back through the store as a game over reads it.
std::int16_t levelReadFrom(std::string_view content)
{
    // Made once, and taken away again when the fuzzer ends.
    static const struct Scratch {
        std::string folder;
        Scratch()
        {
            char pattern[] = "/tmp/trempal-fuzz-XXXXXX";
            check(mkdtemp(pattern) != nullptr, "a folder for the level file can be made");
            folder = pattern;
        }
        ~Scratch()
        {
            std::remove((folder + "/rec.txt").c_str());
            rmdir(folder.c_str());
        }
    } scratch;
    const std::string& folder = scratch.folder;
    FILE* file = std::fopen((folder + "/rec.txt").c_str(), "wb");
    check(file && std::fwrite(content.data(), 1, content.size(), file) == content.size() && std::fclose(file) == 0,
          "the level file can be written");
    RecordStore store([&] { return folder; });
    return store.readLevel();
}

// The standard library's signed 16-bit decimal at the start of `s`, taking a '+' that from_chars leaves out.
std::optional<std::int16_t> standardNumber(std::string_view s)
{
    if (s.starts_with('+')) {
        s.remove_prefix(1);
        if (s.starts_with('-'))
            return std::nullopt;
    }
    std::int16_t value = 0;
    if (std::from_chars(s.data(), s.data() + s.size(), value).ec != std::errc{})
        return std::nullopt;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::string_view firstLine = content.substr(0, content.find_first_of("\r\n"));

    const std::string text = parseTextItem(content);
    check(text.find_first_of("\r\n") == std::string::npos, "a text item holds no line end");
    check(firstLine.ends_with(text), "a text item is the first line with nothing cut from its end");
    std::string_view before = firstLine.substr(0, firstLine.size() - text.size());
    if (before.starts_with(kByteOrderMark))
        before.remove_prefix(kByteOrderMark.size());
    check(before.find_first_not_of(" \t") == std::string_view::npos,
          "only a byte-order mark and blanks go before a text item");
    check(!text.starts_with(' ') && !text.starts_with('\t'), "every leading blank goes");
    // A name that itself opens with U+FEFF loses it: at the start of a file those bytes are the encoding's mark.
    if (!text.starts_with(kByteOrderMark))
        check(parseTextItem(text + "\r\n") == text, "a text item, written as a name, reads back the same");

    const auto number = parseNumberItem(content);
    check(number == standardNumber(text), "a number item is the standard reading of where the text item starts");
    if (number)
        check(parseNumberItem(std::to_string(*number) + "\r\n") == number, "a level, written, reads back the same");
    check(levelReadFrom(content) == number.value_or(kFreshLevel), "a level file without a level reads as the fresh table");
    return 0;
}

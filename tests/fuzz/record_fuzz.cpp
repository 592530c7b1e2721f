// Any bytes as a record file: both readers must come back, within range, with what a read of the table promises.
#include "records/record_files.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace trempal;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void check(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// One record file held in memory; a read must neither write nor warn.
class OneFile final : public Platform {
public:
    explicit OneFile(std::string_view content) : content_(content) {}
    void messageBox(std::string_view, std::string_view, BoxStyle) override { check(false, "a read shows no box"); }
    double timeOfDay() override { return 0; }
    std::optional<std::string> readRecordFile(std::string_view) override { return std::string(content_); }
    std::optional<std::string> replaceRecordFile(std::string_view, std::string_view) override
    {
        check(false, "a read writes nothing");
        return std::nullopt;
    }
    std::string recordPath(std::string_view name) override { return std::string(name); }

private:
    std::string_view content_;
};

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
    OneFile file(content);
    check(readLevel(file) == number.value_or(kFreshLevel), "a level file without a level reads as the fresh table");
    return 0;
}

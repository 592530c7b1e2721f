// Reading one item from the start of a record file's content; what holds no item reads as nothing.
#include "store/record_files.h"

namespace trempal {
namespace {

std::string_view afterBlanks(std::string_view s)
{
    // The mark is taken off before the blanks, so blanks after it are skipped too; blanks before
    // it would leave it in the text.
    if (s.starts_with(kByteOrderMark))
        s.remove_prefix(kByteOrderMark.size());
    const auto first = s.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

}  // namespace

std::optional<std::int16_t> parseNumberItem(std::string_view content)
{
    std::string_view s = afterBlanks(content);
    const bool negative = s.starts_with('-');
    if (negative || s.starts_with('+'))
        s.remove_prefix(1);
    // A digit must follow the sign at once, so "-" and "- 5" hold no number.
    if (s.empty() || s[0] < '0' || s[0] > '9')
        return std::nullopt;
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // 32768 passes for the sake of "-32768"; without a minus it is refused below. Leaving here
        // also keeps value below 327690, far from overflowing an int.
        if (value > INT16_MAX + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT16_MAX)
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::string parseTextItem(std::string_view content)
{
    const std::string_view s = afterBlanks(content);
    return std::string(s.substr(0, s.find_first_of("\r\n")));
}

}  // namespace trempal

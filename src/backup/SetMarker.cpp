/*
 * Builds and reads the disk-set marker. It gives the marker's path under the destination root, its
 * two CR LF lines of stamp and disk number, and the test of whether lines read back belong to a
 * given run.
 */
#include "backup/SetMarker.h"

#include <charconv>

namespace vw {

std::string SetMarkerPathOf(const std::string& destinationRoot, const std::string& userName) {
    return destinationRoot + userName + " SecondQX.qxb";
}

std::string FormatSetMarker(const std::string& runStamp, std::int32_t diskNumber) {
    return runStamp + "\r\n" + std::to_string(diskNumber) + "\r\n";
}

std::vector<std::string> SplitMarkerLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // CR LF counts as one break, and a lone CR or LF as one: "a\r\n\r\nb" gives "a", "", "b".
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::optional<std::int32_t> DiskNumberOfMarker(const std::vector<std::string>& lines, const std::string& runStamp) {
    // With stamp "S", the text "S\r\n7\r\n" splits into "S" and "7" and gives 7. The digit check
    // rejects signs and spaces, and from_chars rejects values past the int32 range.
    if (lines.size() != 2 || lines[0] != runStamp)
        return std::nullopt;
    const std::string& digits = lines[1];
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

} // namespace vw

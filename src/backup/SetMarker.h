#pragma once
// The set marker file at the root of every disk of a disk set: two lines, CR LF each: the run's stamp and
// the disk's number in the set.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vw {

// A marker is a few dozen bytes; reading stops here so that a foreign file of that name costs nothing.
inline constexpr std::size_t kSetMarkerReadLimit = 4096;

// DestinationRoot + UserName + " SecondQX.qxb".
std::string SetMarkerPathOf(const std::string& destinationRoot, const std::string& userName);

std::string FormatSetMarker(const std::string& runStamp, std::int32_t diskNumber);

// The lines of a text: a line ends at CR LF, CR or LF; a break at the very end starts no further line.
std::vector<std::string> SplitMarkerLines(const std::string& text);

// The disk number when `lines` are the marker of the set `runStamp`: exactly two lines, the first equal to
// the stamp, the second a plain decimal number. Anything else is a foreign disk.
std::optional<std::int32_t> DiskNumberOfMarker(const std::vector<std::string>& lines, const std::string& runStamp);

} // namespace vw

#pragma once
// The identity of a disk set: the date and time at which its run started, as the set marker carries it.

#include <ctime>
#include <locale>
#include <string>

namespace vw {

// "Sunday, December 14, 2025 at 2:05:09 pm": day and month names from `names`, everything else fixed.
std::string FormatRunStamp(const std::tm& when, const std::locale& names);

// The stamp of a run starting now, in local time, with the names of the program's global locale.
std::string RunStampNow();

} // namespace vw

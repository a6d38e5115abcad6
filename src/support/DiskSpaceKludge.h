#pragma once
// Decides once, at start, how free and total drive space is measured.

#include <cstdint>
#include <string>

namespace vw {

// root: a drive root such as "E:\", or nullptr for the current drive. Out-values: free bytes available to
// the caller, total bytes, total free bytes (any may be null). The out-values mean something only on success.
using FreeSpaceQuery = bool (*)(const std::string* root, std::int64_t* freeToCaller, std::int64_t* totalBytes,
                                std::int64_t* totalFree);

extern FreeSpaceQuery GetDiskFreeSpaceEx;

// The replacement built on the cluster-based query, used when the 64-bit query is missing.
bool GetDiskFreeSpaceExFallback(const std::string* root, std::int64_t* freeToCaller, std::int64_t* totalBytes,
                                std::int64_t* totalFree);

void InitDiskSpaceKludge();

std::int64_t DriveFreeBytesByNumber(int driveNumber);
std::int64_t DriveTotalBytesByNumber(int driveNumber);

} // namespace vw

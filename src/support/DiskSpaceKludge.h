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

// What the older cluster-based query reports, each count 32 bits wide.
struct ClusterCounts {
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t freeClusters = 0; // those available to the caller
    std::uint32_t totalClusters = 0;
};

// The cluster-based query of the drive that `root` names (nullptr: the current drive). False when no readable
// volume is there. Counts beyond 32 bits are capped, as the older query caps them.
bool GetDiskFreeSpaceClusters(const std::string* root, ClusterCounts& counts);

// The 64-bit query over the platform's volume facts.
bool GetDiskFreeSpaceExVolume(const std::string* root, std::int64_t* freeToCaller, std::int64_t* totalBytes,
                              std::int64_t* totalFree);

// The replacement built on the cluster-based query, used when the 64-bit query is missing.
bool GetDiskFreeSpaceExFallback(const std::string* root, std::int64_t* freeToCaller, std::int64_t* totalBytes,
                                std::int64_t* totalFree);

void InitDiskSpaceKludge();

// Free bytes available to the caller and total bytes, from one reading of the drive; -1 each on failure.
struct DriveBytes {
    std::int64_t freeToCaller = -1;
    std::int64_t total = -1;
};

// Drive number 1 is A, 26 is Z; 0 is the current directory's drive. -1 on failure.
DriveBytes DriveBytesByNumber(int driveNumber);
std::int64_t DriveFreeBytesByNumber(int driveNumber);
std::int64_t DriveTotalBytesByNumber(int driveNumber);

} // namespace vw

/*
 * Answers free-space and total-space questions about drives named by letter, using the platform's
 * volume facts. GetDiskFreeSpaceEx stays null until InitDiskSpaceKludge sets it, and until then
 * DriveBytesByNumber returns -1 for both values. The cluster-based query turns the same facts into
 * capped 32-bit counts. The fallback multiplies those counts back out, so its byte figures share
 * that cap.
 */
#include "support/DiskSpaceKludge.h"

#include <algorithm>
#include <optional>

#include "platform/Platform.h"

namespace vw {

FreeSpaceQuery GetDiskFreeSpaceEx = nullptr;

namespace {

constexpr std::int32_t kSectorBytes = 512;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The drive letter a root names ("E:\", "E:"), or the current directory's drive for no root at all.
std::optional<char> DriveLetterOf(const std::string* root) {
    // "E:\" and "E:\Data" give 'E', as does "E:", while "E:Data" and "\\server\share" give none; a
    // lowercase letter is passed on unchanged.
    const std::string text = root != nullptr ? *root : platform::Current().CurrentDirectory();
    if (text.size() < 2 || !IsAsciiLetter(text[0]) || text[1] != ':')
        return std::nullopt;
    if (text.size() > 2 && text[2] != '\\')
        return std::nullopt;
    return text[0];
}

std::optional<platform::VolumeFacts> VolumeFactsOf(const std::string* root) {
    const std::optional<char> letter = DriveLetterOf(root);
    if (!letter)
        return std::nullopt;
    return platform::Current().SpaceOf(*letter);
}

std::uint32_t CappedCount(std::int64_t bytes, std::int32_t clusterSize) {
    const std::int64_t clusters = bytes / clusterSize;
    // For example, 16 TiB in 4096-byte clusters is 2^32 clusters and is capped to 4294967295.
    return static_cast<std::uint32_t>(std::min<std::int64_t>(clusters, UINT32_MAX));
}

} // namespace

DriveBytes DriveBytesByNumber(int driveNumber) {
    if (GetDiskFreeSpaceEx == nullptr || driveNumber < 0 || driveNumber > 26)
        return {};
    std::string root = "A:\\";
    // Drive 5 gives "E:\". Drive 0 passes no root, so the current directory's drive is asked; the
    // total-free value is never requested.
    root[0] = static_cast<char>('A' + driveNumber - 1);
    DriveBytes bytes;
    if (!GetDiskFreeSpaceEx(driveNumber == 0 ? nullptr : &root, &bytes.freeToCaller, &bytes.total, nullptr))
        return {};
    return bytes;
}

bool GetDiskFreeSpaceClusters(const std::string* root, ClusterCounts& counts) {
    const std::optional<platform::VolumeFacts> facts = VolumeFactsOf(root);
    if (!facts || facts->clusterSize <= 0 || facts->totalBytes < 0 || facts->freeBytesForUser < 0)
        return false;
    const std::int32_t cluster = facts->clusterSize;
    // A 4096-byte cluster is reported as 8 sectors of 512 bytes. A size that is not a multiple of
    // 512, such as 1000, is reported as one sector of that size.
    const bool wholeSectors = cluster % kSectorBytes == 0;
    counts.bytesPerSector = static_cast<std::uint32_t>(wholeSectors ? kSectorBytes : cluster);
    counts.sectorsPerCluster = static_cast<std::uint32_t>(wholeSectors ? cluster / kSectorBytes : 1);
    counts.freeClusters = CappedCount(facts->freeBytesForUser, cluster);
    counts.totalClusters = CappedCount(facts->totalBytes, cluster);
    return true;
}

bool GetDiskFreeSpaceExVolume(const std::string* root, std::int64_t* freeToCaller, std::int64_t* totalBytes,
                              std::int64_t* totalFree) {
    const std::optional<platform::VolumeFacts> facts = VolumeFactsOf(root);
    if (!facts || facts->totalBytes < 0)
        return false;
    if (freeToCaller != nullptr)
        *freeToCaller = facts->freeBytesForUser;
    if (totalBytes != nullptr)
        *totalBytes = facts->totalBytes;
    if (totalFree != nullptr)
        *totalFree = facts->totalFreeBytes;
    return true;
}

// The products are taken in unsigned 32-bit and 64-bit arithmetic exactly as the older query's callers did;
// the third out-value is left alone.
bool GetDiskFreeSpaceExFallback(const std::string* root, std::int64_t* freeToCaller, std::int64_t* totalBytes,
                                std::int64_t* /*totalFree*/) {
    ClusterCounts counts;
    // On failure the counts stay zero, so each requested out-value is set to 0 before false is
    // returned.
    const bool ok = GetDiskFreeSpaceClusters(root, counts);
    // Both factors are 32-bit, e.g. 8 sectors of 512 give 4096; only the final products are
    // widened to 64 bits.
    const std::uint32_t clusterBytes = counts.sectorsPerCluster * counts.bytesPerSector;
    if (freeToCaller != nullptr)
        *freeToCaller = static_cast<std::int64_t>(std::uint64_t{counts.freeClusters} * clusterBytes);
    if (totalBytes != nullptr)
        *totalBytes = static_cast<std::int64_t>(std::uint64_t{counts.totalClusters} * clusterBytes);
    return ok;
}

// The platform layer always has the 64-bit query (its volume facts), so the fallback is never chosen here.
void InitDiskSpaceKludge() {
    GetDiskFreeSpaceEx = &GetDiskFreeSpaceExVolume;
}

std::int64_t DriveFreeBytesByNumber(int driveNumber) {
    return DriveBytesByNumber(driveNumber).freeToCaller;
}

std::int64_t DriveTotalBytesByNumber(int driveNumber) {
    return DriveBytesByNumber(driveNumber).total;
}

} // namespace vw

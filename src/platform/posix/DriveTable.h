#pragma once
// The letters of the machine and the volume each one stands for at this moment.

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/MountTable.h"
#include "platform/posix/PosixPlatform.h"

namespace vw::platform {

struct Drive {
    char letter = 'c'; // lower case
    DriveType type = DriveType::Fixed;
    std::string target;      // native folder, without a trailing slash (except "/")
    bool mediaSlot = false;  // media come and go in subfolders of `target`
    bool needsMount = false; // present only while a file system is mounted exactly at `target`
};

class DriveTable {
public:
    // Uses the configuration's explicit table, or discovers the drives when it is empty.
    explicit DriveTable(const PosixConfig& config);

    const std::vector<Drive>& Drives() const { return m_drives; } // in letter order
    const Drive* Find(char letter) const;                         // either case; null when unmapped

    DriveType TypeOf(char letter);
    // Native root of the volume in the drive now; empty when the drive has none.
    std::string RootOf(char letter);
    // The file system that holds the drive's volume now, when one is mounted.
    std::optional<MountEntry> MountOf(char letter);

private:
    bool IsMounted(const Drive& drive);

    MountTable m_mounts;
    std::vector<Drive> m_drives;
};

// The target as the table keeps it: absolute, without trailing slashes.
std::string NormalisedTarget(const std::string& target);

} // namespace vw::platform

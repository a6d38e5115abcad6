#pragma once
// Letters for the machine's own volumes, found in the mount table and kept stable from run to run in a small
// table file, as the desktop's drive letters would be.

#include <string>
#include <vector>

#include "platform/posix/DriveTable.h"
#include "platform/posix/MountTable.h"

namespace vw::platform {

// c: is /. The desktop's automount folders of `userName` become media slots; every other real file system
// gets a letter of its type. Letters already in `tableFile` are kept, also for mount points not mounted now;
// the table is rewritten when it changes. An empty `tableFile` keeps nothing.
std::vector<Drive> DiscoverDrives(const std::vector<MountEntry>& mounts, const std::string& userName,
                                  const std::string& tableFile);

// The drive type a mounted file system stands for: network, CD-ROM and RAM by file-system type, removable
// by its block device, fixed otherwise.
DriveType ClassifyMount(const MountEntry& mount);

// Mounts that are no volume of the user's: the system's own (/proc, /sys, /dev, /run, /tmp), pseudo file
// systems, and bind mounts of a part of another file system.
bool IsSystemMount(const MountEntry& mount);

} // namespace vw::platform

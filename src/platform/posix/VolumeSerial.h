#pragma once
// The 32-bit serial and the label of a mounted volume, as Windows would report them.

#include <sys/statvfs.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/MountTable.h"

namespace vw::platform {

// The file system's UUID where it has one (a FAT or exFAT UUID is the volume serial itself; an NTFS one
// gives its low half; others are folded to 32 bits), else the serial in its superblock when readable, else
// the file-system id, else a hash of the mount's device number and mount id.
std::uint32_t VolumeSerialOf(const std::string& root, const std::optional<MountEntry>& mount,
                             const struct statvfs& facts);

// A UUID as udev names it (XXXX-XXXX, 16 or 32 hexadecimal digits, or anything else) in 32 bits.
std::uint32_t SerialOfUuidText(std::string_view uuid);

// The volume's label, when udev knows one.
std::string VolumeLabelOf(const MountEntry& mount);

} // namespace vw::platform

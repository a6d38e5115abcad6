/*
 * Implements the drive listing and volume queries over m_drives and statvfs. Each query first maps
 * the letter to a root folder, and an empty root ends it with no result. VolumeOf and SpaceOf
 * share ReadVolume and differ only in whether the serial is computed.
 */
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <limits>

#include "platform/posix/FileHandle.h"
#include "platform/posix/PosixPlatformImpl.h"
#include "platform/posix/VolumeSerial.h"

namespace vw::platform {

namespace {

std::int64_t Bytes(fsblkcnt_t blocks, unsigned long blockSize) {
    return static_cast<std::int64_t>(blocks) * static_cast<std::int64_t>(blockSize);
}

} // namespace

std::vector<DriveDescription> PosixPlatform::ListDrives() {
    std::vector<DriveDescription> drives;
    for (const Drive& drive : m_drives.Drives()) {
        const DriveType type = m_drives.TypeOf(drive.letter);
        // Letters of type NoRootDir are left out of the list.
        if (type == DriveType::NoRootDir)
            continue;
        const std::string root = m_drives.RootOf(drive.letter);
        std::string name;
        if (!root.empty()) {
            const auto mount = m_drives.MountOf(drive.letter);
            name = mount ? VolumeLabelOf(*mount) : std::string();
            // The name is the udev label when there is one, else the root folder; a drive without
            // a root gets an empty name.
            if (name.empty())
                name = root;
        }
        drives.push_back({drive.letter, type, name});
    }
    return drives;
}

DriveType PosixPlatform::TypeOfDrive(char letter) {
    return m_drives.TypeOf(letter);
}

std::optional<VolumeFacts> PosixPlatform::VolumeOf(char letter) { return ReadVolume(letter, true); }

std::optional<VolumeFacts> PosixPlatform::SpaceOf(char letter) { return ReadVolume(letter, false); }

std::optional<VolumeFacts> PosixPlatform::ReadVolume(char letter, bool withSerial) {
    const std::string root = m_drives.RootOf(letter);
    struct statvfs facts {};
    if (root.empty() || ::statvfs(root.c_str(), &facts) != 0)
        return std::nullopt;
    VolumeFacts volume;
    // All sizes are block counts times f_frsize. f_bavail is what an unprivileged user may use,
    // while f_bfree also counts reserved blocks.
    volume.totalBytes = Bytes(facts.f_blocks, facts.f_frsize);
    volume.freeBytesForUser = Bytes(facts.f_bavail, facts.f_frsize);
    volume.totalFreeBytes = Bytes(facts.f_bfree, facts.f_frsize);
    // A fragment size beyond the int32 range becomes -1, which the cluster-based query rejects.
    volume.clusterSize =
        facts.f_frsize <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(facts.f_frsize) : -1;
    if (withSerial)
        volume.serial = VolumeSerialOf(root, m_drives.MountOf(letter), facts);
    return volume;
}

bool PosixPlatform::SyncDrive(char letter) {
    const std::string root = m_drives.RootOf(letter);
    if (root.empty())
        return false;
    FileHandle fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // syncfs flushes the whole file system holding the root, not only that folder.
    return fd.IsOpen() && ::syncfs(fd.Get()) == 0;
}

} // namespace vw::platform

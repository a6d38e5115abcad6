/*
 * Holds the machine's drive letters, built once at construction from the configured mappings or by
 * discovery, then sorted by letter. Each query finds the letter and checks presence at that
 * moment: a media slot through a disk mounted inside its folder, a needsMount drive through a
 * mount exactly at its target, and any other drive through its folder existing.
 */
#include "platform/posix/DriveTable.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/posix/DriveDiscovery.h"
#include "platform/posix/UserAccount.h"

namespace vw::platform {

namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A later mapping for the same letter replaces the earlier one, and letters outside a to z after
// lower-casing are dropped. Only removable mappings get mediaSlot or needsMount: 'E' removable
// without mediaSlot becomes e with needsMount set.
std::vector<Drive> ExplicitDrives(const std::vector<DriveMapping>& mappings) {
    std::vector<Drive> drives;
    for (const DriveMapping& mapping : mappings) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(mapping.letter)));
        if (letter < 'a' || letter > 'z')
            continue;
        std::erase_if(drives, [letter](const Drive& drive) { return drive.letter == letter; });
        const bool removable = mapping.type == DriveType::Removable;
        drives.push_back({letter, mapping.type, NormalisedTarget(mapping.target), removable && mapping.mediaSlot,
                          removable && !mapping.mediaSlot});
    }
    return drives;
}

} // namespace

// Trailing slashes go, but one character always stays: "/data//" gives "/data", "//" gives "/",
// and an empty target stays empty.
std::string NormalisedTarget(const std::string& target) {
    std::string normalised = target;
    while (normalised.size() > 1 && normalised.back() == '/')
        normalised.pop_back();
    return normalised;
}

// m_mounts is declared before m_drives, so it is built before discovery reads its entries. Both
// paths end in the sort that Drives() relies on for letter order.
DriveTable::DriveTable(const PosixConfig& config) : m_mounts(config.mountInfoFile) {
    m_drives = config.drives.empty() ? DiscoverDrives(m_mounts.Entries(), LoggedOnUserName(), config.driveTableFile)
                                     : ExplicitDrives(config.drives);
    std::sort(m_drives.begin(), m_drives.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

const Drive* DriveTable::Find(char letter) const {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (const Drive& drive : m_drives) {
        if (drive.letter == lower)
            return &drive;
    }
    return nullptr;
}

bool DriveTable::IsMounted(const Drive& drive) {
    if (drive.mediaSlot)
        return m_mounts.FirstMountedIn(drive.target) != nullptr;
    return m_mounts.MountedAt(drive.target) != nullptr;
}

// A removable drive is there with or without a disk; a drive whose folder or file system is gone is not.
DriveType DriveTable::TypeOf(char letter) {
    const Drive* drive = Find(letter);
    if (drive == nullptr)
        return DriveType::NoRootDir;
    // A removable drive reports its type without looking at the mount table or its folder.
    if (drive->type == DriveType::Removable)
        return DriveType::Removable;
    const bool present = drive->needsMount ? IsMounted(*drive) : IsFolder(drive->target);
    return present ? drive->type : DriveType::NoRootDir;
}

std::string DriveTable::RootOf(char letter) {
    const Drive* drive = Find(letter);
    if (drive == nullptr)
        return {};
    // A media slot's root is the mount point of the disk found in it, not the slot folder itself.
    if (drive->mediaSlot) {
        const MountEntry* disk = m_mounts.FirstMountedIn(drive->target);
        return disk == nullptr ? std::string() : disk->mountPoint;
    }
    if (drive->needsMount)
        return m_mounts.MountedAt(drive->target) == nullptr ? std::string() : drive->target;
    // The root folder is always there; every path of c: converts through here, so spare it the check.
    return drive->target == "/" || IsFolder(drive->target) ? drive->target : std::string();
}

// The entry is returned by value. A plain folder drive gives the mount holding its folder, and
// only while that folder exists.
std::optional<MountEntry> DriveTable::MountOf(char letter) {
    const Drive* drive = Find(letter);
    if (drive == nullptr)
        return std::nullopt;
    const MountEntry* mount = nullptr;
    if (drive->mediaSlot)
        mount = m_mounts.FirstMountedIn(drive->target);
    else if (drive->needsMount)
        mount = m_mounts.MountedAt(drive->target);
    else if (IsFolder(drive->target))
        mount = m_mounts.Holding(drive->target);
    return mount == nullptr ? std::nullopt : std::optional<MountEntry>(*mount);
}

} // namespace vw::platform

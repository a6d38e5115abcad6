/*
 * Gives drive letters to the machine's volumes. Letter c is always the root file system, and d to
 * z come from a table file of "letter kind target" lines that keeps each volume's letter from one
 * call to the next. DiscoverDrives reads the table and CurrentVolumes turns the mount list into
 * candidate rows. AssignLetters then keeps known letters and places new volumes, and the table is
 * rewritten only when the result differs from what was read. ClassifyMount decides each mount's
 * kind from its file system type and sysfs.
 */
#include "platform/posix/DriveDiscovery.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "platform/posix/NativeFiles.h"

namespace vw::platform {

namespace {

// A word's position here picks its DriveType in DriveOfRow's types array, so the two must stay in
// step.
constexpr std::array<std::string_view, 6> kKindWords = {"removable", "fixed", "network", "cdrom", "ramdisk", "slot"};

// One table line. Letter 0 marks a volume that has no letter yet. operator== lets DiscoverDrives
// detect whether the table changed.
struct TableRow {
    char letter = 0;
    std::string kind;
    std::string target;
    bool operator==(const TableRow&) const = default;
};

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

bool IsPseudoFileSystem(const std::string& type) {
    return IsOneOf(type,
                   {"proc",       "sysfs",           "cgroup",      "cgroup2",   "devpts", "devtmpfs",   "mqueue",
                    "securityfs", "debugfs",         "tracefs",     "pstore",    "bpf",    "configfs",   "fusectl",
                    "hugetlbfs",  "autofs",          "binfmt_misc", "efivarfs",  "nsfs",   "rpc_pipefs", "selinuxfs",
                    "squashfs",   "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs"});
}

bool IsNetworkFileSystem(const std::string& type) {
    return IsOneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "sshfs", "fuse.sshfs", "9p", "afs", "ceph",
                          "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2", "fuse.rclone", "lustre"});
}

// sysfs files claim a size of a whole page whatever they hold.
std::string SysfsValue(const std::string& file) {
    std::string value = ReadNativeFile(file, 4096).value_or("");
    // Trailing newlines and spaces are trimmed so that a flag file's content compares as exactly
    // "1".
    while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
        value.pop_back();
    return value;
}

// A partition's own sysfs folder has no "removable" file; its disk's folder, one level up, has.
bool IsRemovableBlockDevice(unsigned major, unsigned minor) {
    // Major number 0 has no block device behind it, as with tmpfs, so it never counts as
    // removable.
    if (major == 0)
        return false;
    // /sys/dev/block/MAJ:MIN is a link into the device tree, and resolving it exposes the bus path
    // that the "/usb" test looks at.
    const std::string link = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    char* resolved = ::realpath(link.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    const std::string device(resolved);
    std::free(resolved);
    if (device.find("/usb") != std::string::npos)
        return true;
    const std::string own = SysfsValue(device + "/removable");
    // For a partition folder such as .../sdb/sdb1, the own file is missing, so .../sdb/removable
    // is read instead.
    return own.empty() ? SysfsValue(device + "/../removable") == "1" : own == "1";
}

// The inverse of DriveOfRow. Unknown, NoRootDir and Fixed all come out as "fixed".
std::string KindWord(DriveType type, bool mediaSlot) {
    if (mediaSlot)
        return "slot";
    switch (type) {
    case DriveType::Removable:
        return "removable";
    case DriveType::Remote:
        return "network";
    case DriveType::CdRom:
        return "cdrom";
    case DriveType::RamDisk:
        return "ramdisk";
    default:
        return "fixed";
    }
}

Drive DriveOfRow(const TableRow& row) {
    // Rows reach this point only with a word from kKindWords, since ReadTable drops others and
    // KindWord yields only these, so index lies between 0 and 5.
    const auto index = std::find(kKindWords.begin(), kKindWords.end(), row.kind) - kKindWords.begin();
    constexpr std::array<DriveType, 6> types = {DriveType::Removable, DriveType::Fixed,   DriveType::Remote,
                                                DriveType::CdRom,     DriveType::RamDisk, DriveType::Removable};
    // A media slot reads as Removable but is told apart by the two trailing flags.
    const bool slot = row.kind == "slot";
    return {row.letter, types[static_cast<std::size_t>(index)], row.target, slot, !slot};
}

// Mount points may hold any byte but '\0'; the table escapes the two that would break its lines.
std::string EscapeTarget(const std::string& target) {
    // Spaces are left alone because ReadTable takes the whole rest of the line as the target. For
    // example, "/mnt/a\b" is written as "/mnt/a\134b".
    std::string out;
    for (char c : target) {
        if (c == '\\')
            out += "\\134";
        else if (c == '\n')
            out += "\\012";
        else
            out += c;
    }
    return out;
}

std::vector<TableRow> ReadTable(const std::string& file) {
    std::vector<TableRow> rows;
    // A missing or unreadable table reads as empty, which gives no rows.
    std::istringstream lines(ReadNativeFile(file, 1 << 20).value_or(""));
    std::string line;
    while (std::getline(lines, line)) {
        // The search starts at index 2, so for "e removable /media/x" it finds index 11: the kind
        // is "removable" and the target is "/media/x".
        const auto space = line.find(' ', 2);
        // The header line fails the test because '#' sorts below 'd'. Letter c is reserved for the
        // root, so only d to z are accepted.
        if (line.size() < 5 || line[0] < 'd' || line[0] > 'z' || line[1] != ' ' || space == std::string::npos)
            continue;
        TableRow row{line[0], line.substr(2, space - 2), NormalisedTarget(UnescapeMountField(line.substr(space + 1)))};
        const bool known = std::find(kKindWords.begin(), kKindWords.end(), row.kind) != kKindWords.end();
        const bool taken = std::any_of(rows.begin(), rows.end(), [&row](const TableRow& r) {
            return r.letter == row.letter || r.target == row.target;
        });
        // A row is dropped if its kind is unknown, if an earlier row already holds its letter or
        // target, or if its target is not absolute. The first occurrence wins.
        if (known && !taken && !row.target.empty() && row.target[0] == '/')
            rows.push_back(std::move(row));
    }
    return rows;
}

void WriteTable(const std::string& file, const std::vector<TableRow>& rows) {
    std::string text = "# Drive letters of this machine: letter, kind, mount point or automount folder.\n";
    for (const TableRow& row : rows)
        text += std::string(1, row.letter) + " " + row.kind + " " + EscapeTarget(row.target) + "\n";
    // The header comment is skipped when the table is read back.
    ReplaceFileAtomically(file, text);
}

// What should have a letter now, in mount order: the media slots first, then the mounted volumes.
std::vector<TableRow> CurrentVolumes(const std::vector<MountEntry>& mounts, const std::string& userName) {
    std::vector<TableRow> found;
    std::vector<std::string> slots;
    if (!userName.empty() && userName.find('/') == std::string::npos)
        slots = {"/media/" + userName, "/run/media/" + userName};
    for (const std::string& slot : slots)
        found.push_back({0, "slot", slot});
    for (const MountEntry& mount : mounts) {
        const std::string target = NormalisedTarget(mount.mountPoint);
        const bool inSlot = std::any_of(slots.begin(), slots.end(),
                                        [&target](const std::string& slot) { return IsPathWithin(target, slot); });
        if (target == "/" || inSlot || IsSystemMount(mount))
            continue;
        // A later mount on the same point hides the earlier one, so only the last entry for that
        // point stays.
        std::erase_if(found, [&target](const TableRow& row) { return row.target == target; }); // over-mounted
        found.push_back({0, KindWord(ClassifyMount(mount), false), target});
    }
    return found;
}

// Returns the lowest of the 23 letters d to z that no row holds, or 0 when all of them are taken.
char FreeLetter(const std::vector<TableRow>& rows) {
    for (char letter = 'd'; letter <= 'z'; ++letter) {
        if (std::none_of(rows.begin(), rows.end(), [letter](const TableRow& row) { return row.letter == letter; }))
            return letter;
    }
    return 0;
}

// Volumes match by mount point and by whether they are slots. The kind may differ and is refreshed
// by AssignLetters.
bool SameVolume(const TableRow& a, const TableRow& b) {
    return a.target == b.target && (a.kind == "slot") == (b.kind == "slot");
}

// The letter for a volume new to the table: the lowest free one, or, when all are taken, the letter of a
// volume that is not there now.
TableRow* PlaceFor(std::vector<TableRow>& rows, const std::vector<TableRow>& current) {
    // The new row is added with an empty kind and target, which the caller fills in.
    if (const char letter = FreeLetter(rows); letter != 0)
        return &rows.emplace_back(TableRow{letter, "", ""});
    for (TableRow& row : rows) {
        const bool there = std::any_of(current.begin(), current.end(),
                                       [&row](const TableRow& volume) { return SameVolume(row, volume); });
        // Takes over the letter of a volume that is absent now. The result is nullptr when all 23
        // letters belong to present volumes, and that volume then gets no letter.
        if (!there)
            return &row;
    }
    return nullptr;
}

// Known volumes keep their letters, also those not mounted now; new ones get one of their own.
std::vector<TableRow> AssignLetters(std::vector<TableRow> rows, const std::vector<TableRow>& current) {
    for (const TableRow& volume : current) {
        auto known =
            std::find_if(rows.begin(), rows.end(), [&volume](const TableRow& row) { return SameVolume(row, volume); });
        if (known != rows.end()) {
            known->kind = volume.kind;
        } else if (TableRow* place = PlaceFor(rows, current); place != nullptr) {
            place->kind = volume.kind;
            place->target = volume.target;
        }
    }
    // Sorting by letter keeps the rewritten file in a stable order, so the next call's comparison
    // with the stored rows finds no change.
    std::sort(rows.begin(), rows.end(), [](const TableRow& a, const TableRow& b) { return a.letter < b.letter; });
    return rows;
}

} // namespace

DriveType ClassifyMount(const MountEntry& mount) {
    const std::string& type = mount.fileSystemType;
    // Network, optical and memory types are decided first. Only what is left goes to the sysfs
    // removable check.
    if (IsNetworkFileSystem(type))
        return DriveType::Remote;
    if (type == "iso9660" || type == "udf")
        return DriveType::CdRom;
    if (type == "tmpfs" || type == "ramfs")
        return DriveType::RamDisk;
    return IsRemovableBlockDevice(mount.deviceMajor, mount.deviceMinor) ? DriveType::Removable : DriveType::Fixed;
}

bool IsSystemMount(const MountEntry& mount) {
    for (const char* system : {"/proc", "/sys", "/dev", "/run", "/tmp"}) {
        if (IsPathWithin(mount.mountPoint, system))
            return true;
    }
    // A root other than "/" means only a folder inside a file system is mounted at this point.
    return IsPseudoFileSystem(mount.fileSystemType) || mount.root != "/";
}

std::vector<Drive> DiscoverDrives(const std::vector<MountEntry>& mounts, const std::string& userName,
                                  const std::string& tableFile) {
    // With an empty tableFile nothing is read or written, so letters are handed out afresh on
    // every call.
    const std::vector<TableRow> stored = tableFile.empty() ? std::vector<TableRow>() : ReadTable(tableFile);
    const std::vector<TableRow> rows = AssignLetters(stored, CurrentVolumes(mounts, userName));
    if (!tableFile.empty() && rows != stored)
        WriteTable(tableFile, rows);
    // The root always comes first as c, a fixed drive, ahead of the table's rows.
    std::vector<Drive> drives = {{'c', DriveType::Fixed, "/", false, false}};
    for (const TableRow& row : rows)
        drives.push_back(DriveOfRow(row));
    return drives;
}

} // namespace vw::platform

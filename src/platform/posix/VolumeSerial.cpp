/*
 * Derives a 32-bit volume serial and a volume label for a mount, trying sources in turn.
 * VolumeSerialOf first converts the device's link name in /dev/disk/by-uuid with SerialOfUuidText.
 * It then reads the file system's own header from the device, then folds the statvfs file-system
 * id, and finally hashes the mount's device numbers and mount id. FoldUuid is shared by the
 * by-uuid and header paths, so one UUID gives one serial either way.
 */
#include "platform/posix/VolumeSerial.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/posix/FileHandle.h"

namespace vw::platform {

namespace {

// 32-bit FNV-1a over the bytes, so the same text gives the same serial on every run.
std::uint32_t Fnv1a(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Sixteen UUID bytes folded into 32 bits, so the by-uuid name and the superblock give the same serial.
std::uint32_t FoldUuid(const std::array<unsigned char, 16>& uuid) {
    // Each group of four bytes is read big-endian and XORed in; words 0x11111111, 0x22222222, 0
    // and 0 give 0x33333333.
    std::uint32_t serial = 0;
    for (std::size_t word = 0; word < 4; ++word) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = (value << 8) | uuid[word * 4 + i];
        serial ^= value;
    }
    return serial;
}

std::uint32_t LittleEndian32(const unsigned char* bytes) {
    // Bytes 78 56 34 12 give 0x12345678. The last byte is widened to unsigned first, because
    // shifting a promoted int of 0x80 or more left by 24 would overflow int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// udev writes unsafe characters of a label as \xHH.
std::string UnescapeUdevName(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Both hex digits must exist, hence i + 3 < size: "My\x20Disk" becomes "My Disk", while a
        // trailing "\x2" is copied as it stands.
        if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size() &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            out += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

// The name of the link in a /dev/disk folder that points at the block device `device`.
std::string DiskLinkName(const char* folder, dev_t device) {
    DIR* listing = ::opendir(folder);
    if (listing == nullptr)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info {};
        // With no flags, fstatat follows the link, so st_rdev is the device it points at. Dot
        // entries are skipped and the first match wins; the result is empty when the folder cannot
        // be listed or nothing matches.
        if (entry->d_name[0] != '.' && ::fstatat(::dirfd(listing), entry->d_name, &info, 0) == 0 &&
            S_ISBLK(info.st_mode) && info.st_rdev == device) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

std::string DevicePathOf(const MountEntry& mount, dev_t device) {
    struct stat info {};
    // The mount's source is used only while it is still a block device under /dev with the same
    // number; otherwise device 8:1, for example, is opened as "/dev/block/8:1".
    if (mount.source.rfind("/dev/", 0) == 0 && ::stat(mount.source.c_str(), &info) == 0 && S_ISBLK(info.st_mode) &&
        info.st_rdev == device)
        return mount.source;
    return "/dev/block/" + std::to_string(mount.deviceMajor) + ":" + std::to_string(mount.deviceMinor);
}

// The serial as the file system's own boot sector or superblock holds it; readable only with access to the
// device (root, or the disk group).
std::optional<std::uint32_t> SerialFromSuperblock(const MountEntry& mount, dev_t device) {
    FileHandle fd(::open(DevicePathOf(mount, device).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    std::array<unsigned char, 2048> block{};
    // A device that cannot be opened, or that returns fewer than 2048 bytes, yields no serial.
    if (!fd.IsOpen() || ::pread(fd.Get(), block.data(), block.size(), 0) != static_cast<ssize_t>(block.size()))
        return std::nullopt;
    const std::string& type = mount.fileSystemType;
    if (type == "vfat" || type == "msdos") {
        const bool fat32 = block[0x16] == 0 && block[0x17] == 0; // FAT32 keeps no 16-bit FAT size
        return LittleEndian32(&block[fat32 ? 0x43 : 0x27]);
    }
    if (type == "exfat")
        return LittleEndian32(&block[0x64]);
    if (type == "ntfs" || type == "ntfs3" || type == "fuseblk")
        return LittleEndian32(&block[0x48]);
    // The UUID is taken only after two signature bytes of the ext superblock match, and it is
    // folded as its by-uuid name would be.
    if ((type == "ext2" || type == "ext3" || type == "ext4") && block[1024 + 0x38] == 0x53 &&
        block[1024 + 0x39] == 0xEF) {
        std::array<unsigned char, 16> uuid{};
        std::copy_n(&block[1024 + 0x68], uuid.size(), uuid.begin());
        return FoldUuid(uuid);
    }
    return std::nullopt;
}

std::uint32_t HashOfMount(const MountEntry& mount) {
    return Fnv1a(std::to_string(mount.deviceMajor) + ":" + std::to_string(mount.deviceMinor) + ":" +
                 std::to_string(mount.mountId));
}

} // namespace

std::uint32_t SerialOfUuidText(std::string_view uuid) {
    std::string digits;
    for (char c : uuid) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c != '-')
            return Fnv1a(uuid);
    }
    // "1234-ABCD" leaves the digits 1234ABCD and gives 0x1234ABCD; with sixteen digits only the
    // last eight count. A character that is neither a hex digit nor '-', or any other digit count,
    // falls back to hashing the whole text.
    if (digits.size() == 8 || digits.size() == 16)
        return static_cast<std::uint32_t>(std::stoul(digits.substr(digits.size() - 8), nullptr, 16));
    if (digits.size() != 32)
        return Fnv1a(uuid);
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(std::stoi(digits.substr(i * 2, 2), nullptr, 16));
    return FoldUuid(bytes);
}

std::uint32_t VolumeSerialOf(const std::string& root, const std::optional<MountEntry>& mount,
                             const struct statvfs& facts) {
    struct stat rootInfo {};
    const bool rootKnown = ::stat(root.c_str(), &rootInfo) == 0;
    // A device major number of zero skips both device-based sources.
    if (mount && mount->deviceMajor != 0) {
        const dev_t device = makedev(mount->deviceMajor, mount->deviceMinor);
        if (const std::string uuid = DiskLinkName("/dev/disk/by-uuid", device); !uuid.empty())
            return SerialOfUuidText(uuid);
        if (const auto serial = SerialFromSuperblock(*mount, device))
            return *serial;
    }
    // The file-system id describes what is really at `root`; trust it only when the mount table agrees.
    const bool sameVolume = !mount || (rootKnown && rootInfo.st_dev == makedev(mount->deviceMajor, mount->deviceMinor));
    const auto fsid = static_cast<std::uint64_t>(facts.f_fsid);
    // The two halves of the 64-bit id are XORed, and a result of zero counts as unknown.
    const auto folded = static_cast<std::uint32_t>(fsid ^ (fsid >> 32));
    if (sameVolume && folded != 0)
        return folded;
    if (mount)
        return HashOfMount(*mount);
    // If stat failed, st_dev stays zero and the text "0" is hashed.
    return Fnv1a(std::to_string(rootInfo.st_dev));
}

std::string VolumeLabelOf(const MountEntry& mount) {
    if (mount.deviceMajor == 0)
        return {};
    return UnescapeUdevName(DiskLinkName("/dev/disk/by-label", makedev(mount.deviceMajor, mount.deviceMinor)));
}

} // namespace vw::platform

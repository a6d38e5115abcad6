/*
 * Tests how the POSIX platform maps drive letters onto folders. The letters come either from an
 * explicit drive table in the config or from discovery over a mount table file that the tests
 * write in the kernel's mountinfo line format. Discovery tests build several platforms over the
 * same state folder and rewritten mount tables, so that letters must stay with their volumes from
 * one platform to the next. Other tests check volume facts read from the file system and the
 * turning of UUID text into 32-bit serials. Tests that mount a real tmpfs skip unless run as root.
 */
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/DriveDiscovery.h"
#include "platform/posix/PosixPlatform.h"
#include "platform/posix/VolumeSerial.h"
#include "support/TempTree.h"

namespace vw::platform {
namespace {

using test::TempTree;

// One mountinfo line. A root other than "/" marks a mount of a subfolder, as bind mounts of single
// files have.
struct FakeMount {
    int id;
    std::string device; // major:minor
    std::string mountPoint;
    std::string type;
    std::string root = "/";
};

// A mount table of our own making, so that discovery can be tested on any machine.
void WriteMountInfo(const std::string& file, const std::vector<FakeMount>& mounts) {
    std::ofstream out(file, std::ios::trunc);
    for (const FakeMount& m : mounts)
        out << m.id << " 1 " << m.device << " " << m.root << " " << m.mountPoint << " rw,relatime shared:1 - " << m.type
            << " src rw\n";
}

// A real tmpfs, unmounted again however the test ends.
class ScopedTmpfs {
public:
    explicit ScopedTmpfs(const std::string& where) : m_where(where) {
        // Failure is recorded rather than thrown, so a test can skip where mounting is not
        // allowed.
        m_mounted = ::mount("vwtest", where.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~ScopedTmpfs() { Unmount(); }
    void Unmount() {
        // MNT_DETACH unmounts even when files there are still open, so cleanup cannot fail on a
        // busy mount.
        if (m_mounted)
            ::umount2(m_where.c_str(), MNT_DETACH);
        m_mounted = false;
    }
    bool Mounted() const { return m_mounted; }

private:
    std::string m_where;
    bool m_mounted = false;
};

TEST(DriveTable, ExplicitTableGivesEachLetterItsTypeAndNoneToTheRest) {
    TempTree tree;
    auto config = test::MakeTestConfig(tree);
    // Letters are accepted in either case: 'E' is looked up later as 'e'.
    test::MapDrive(config, 'd', DriveType::Remote, tree.MakeOutsideFolder("share"));
    test::MapDrive(config, 'E', DriveType::RamDisk, tree.MakeOutsideFolder("ram"));
    // A mapping to a folder that does not exist gives NoRootDir, as an unmapped letter does.
    test::MapDrive(config, 'f', DriveType::Fixed, tree.StateFolder() + "/no such folder");
    test::MapDrive(config, 'g', DriveType::Removable, tree.MakeOutsideFolder("usb")); // nothing mounted there
    auto platform = MakePosixPlatform(config);

    struct Case {
        char letter;
        DriveType type;
        bool hasVolume;
    };
    const std::vector<Case> cases = {
        {'c', DriveType::Fixed, true},      {'C', DriveType::Fixed, true},      {'d', DriveType::Remote, true},
        {'e', DriveType::RamDisk, true},    {'f', DriveType::NoRootDir, false}, {'g', DriveType::Removable, false},
        {'h', DriveType::NoRootDir, false}, {'a', DriveType::NoRootDir, false}, {'1', DriveType::NoRootDir, false},
    };
    // Non-letters such as '1' and letters never mapped, such as 'a' and 'h', report NoRootDir and
    // no volume.
    for (const Case& c : cases) {
        EXPECT_EQ(platform->TypeOfDrive(c.letter), c.type) << c.letter;
        EXPECT_EQ(platform->VolumeOf(c.letter).has_value(), c.hasVolume) << c.letter;
    }

    std::string letters;
    for (const DriveDescription& drive : platform->ListDrives()) {
        letters += drive.letter;
        // ListDrives keeps the removable 'g' with an empty volume name but leaves out 'f', whose
        // folder is missing.
        EXPECT_EQ(drive.volumeName.empty(), drive.letter == 'g') << drive.letter;
    }
    EXPECT_EQ(letters, "cdeg");
    // A path on a drive with no disk in it has no native form and gives an empty string.
    EXPECT_EQ(platform->ToNativePath("G:\\x"), "");
}

TEST(DriveTable, VolumeFactsComeFromTheFileSystem) {
    TempTree tree;
    auto platform = test::MakeTestPlatform(tree);
    const auto volume = platform->VolumeOf('c');
    ASSERT_TRUE(volume.has_value());
    const auto space = std::filesystem::space(tree.Root());
    // The total is the file system's capacity and an exact number of clusters; the serial is the
    // same on each call.
    EXPECT_EQ(volume->totalBytes, static_cast<std::int64_t>(space.capacity));
    EXPECT_LE(volume->freeBytesForUser, volume->totalFreeBytes);
    EXPECT_GT(volume->clusterSize, 0);
    EXPECT_EQ(volume->totalBytes % volume->clusterSize, 0);
    EXPECT_EQ(platform->VolumeOf('c')->serial, volume->serial);
    EXPECT_TRUE(platform->SyncDrive('c'));
    // SyncDrive fails for a letter that maps to nothing.
    EXPECT_FALSE(platform->SyncDrive('q'));
}

class DriveDiscoveryTest : public ::testing::Test {
protected:
    DriveDiscoveryTest() : m_config(test::MakeTestConfig(m_tree)) {
        // With no configured drives, every letter must come from discovery over the test's own
        // mountinfo file.
        m_config.drives.clear();
        m_config.mountInfoFile = m_tree.StateFolder() + "/mountinfo";
    }

    std::unique_ptr<Platform> Discover(const std::vector<FakeMount>& mounts) {
        WriteMountInfo(m_config.mountInfoFile, mounts);
        // Each call builds a new platform over the same state folder, so it sees the letters that
        // earlier platforms assigned.
        return MakePosixPlatform(m_config);
    }

    TempTree m_tree;
    PosixConfig m_config;
};

TEST_F(DriveDiscoveryTest, LettersStayWithTheirVolumesFromRunToRun) {
    // The user name fills in the automount folders /media/<user> and /run/media/<user>.
    const std::string user = MakePosixPlatform(m_config)->UserName();
    // Of these, only "/" gets a letter (C:); the kernel, runtime and /tmp mounts and the bind
    // mount on /etc/hosts get none.
    const std::vector<FakeMount> system = {
        {20, "0:21", "/proc", "proc"},
        {21, "0:22", "/sys", "sysfs"},
        {22, "0:5", "/dev", "devtmpfs"},
        {23, "254:0", "/", "ext4"},
        {24, "0:30", "/run/user/0", "tmpfs"},
        {25, "0:31", "/tmp", "tmpfs"},
        {26, "254:0", "/etc/hosts", "ext4", "/containers/hosts"},
    };
    auto mounts = system;
    mounts.insert(mounts.end(), {{30, "0:40", "/mnt/data", "ext4"},
                                 {31, "0:41", "/mnt/share", "nfs4"},
                                 {32, "0:42", "/srv/ram", "tmpfs"},
                                 {33, "0:43", "/mnt/cd", "iso9660"},
                                 {34, "0:44", "/media/" + user + "/STICK", "vfat"}});
    auto first = Discover(mounts);
    std::string letters;
    for (const DriveDescription& drive : first->ListDrives())
        letters += drive.letter;
    EXPECT_EQ(letters, "cdefghi"); // c: is /; d: and e: the two automount folders; the rest in mount order
    const std::vector<std::pair<char, DriveType>> types = {
        {'c', DriveType::Fixed},  {'d', DriveType::Removable}, {'e', DriveType::Removable}, {'f', DriveType::Fixed},
        {'g', DriveType::Remote}, {'h', DriveType::RamDisk},   {'i', DriveType::CdRom},     {'j', DriveType::NoRootDir},
    };
    for (const auto& [letter, type] : types)
        EXPECT_EQ(first->TypeOfDrive(letter), type) << letter;
    EXPECT_EQ(first->ToNativePath("D:\\a"), "/media/" + user + "/STICK/a");
    EXPECT_EQ(first->ToNativePath("E:\\a"), ""); // no disk in /run/media/<user>
    EXPECT_EQ(first->ToWindowsPath("/mnt/share/x/y"), "G:\\x\\y");
    // /etc/hosts has no letter of its own, so its path falls under C:.
    EXPECT_EQ(first->ToWindowsPath("/etc/hosts"), "C:\\etc\\hosts");

    // The share and the stick are gone and a new disk came: the new one takes a free letter.
    mounts = system;
    mounts.insert(mounts.end(), {{30, "0:40", "/mnt/data", "ext4"},
                                 {35, "0:45", "/mnt/new", "xfs"},
                                 {32, "0:42", "/srv/ram", "tmpfs"},
                                 {33, "0:43", "/mnt/cd", "iso9660"}});
    auto second = Discover(mounts);
    // G keeps belonging to the missing share, so it maps to nothing and the new disk skips to J,
    // past the letters already given.
    EXPECT_EQ(second->TypeOfDrive('g'), DriveType::NoRootDir);
    EXPECT_EQ(second->ToNativePath("G:\\x"), "");
    EXPECT_EQ(second->TypeOfDrive('d'), DriveType::Removable);
    // D still maps to the automount folder as a removable drive, but with the stick gone it has no
    // volume.
    EXPECT_FALSE(second->VolumeOf('d').has_value());
    EXPECT_EQ(second->ToWindowsPath("/mnt/new/z"), "J:\\z");
    EXPECT_EQ(second->ToWindowsPath("/mnt/data/z"), "F:\\z");

    mounts.push_back({36, "0:41", "/mnt/share", "nfs4"});
    // The share comes back with the same device and mount point and gets G again, while the new
    // disk keeps J.
    auto third = Discover(mounts);
    EXPECT_EQ(third->ToWindowsPath("/mnt/share"), "G:\\");
    EXPECT_EQ(third->TypeOfDrive('g'), DriveType::Remote);
    EXPECT_EQ(third->ToWindowsPath("/mnt/new"), "J:\\");
}

TEST_F(DriveDiscoveryTest, ADamagedTableIsRebuilt) {
    // Bad lines, a relative path and an unknown type are all dropped, leaving only the letters
    // discovery assigns.
    std::ofstream(m_config.driveTableFile) << "garbage\nz fixed relative/path\nq nonsense /x\n\n";
    auto platform = Discover({{23, "254:0", "/", "ext4"}, {30, "0:40", "/mnt/data", "ext4"}});
    EXPECT_EQ(platform->ToWindowsPath("/mnt/data"), "F:\\");
    EXPECT_EQ(platform->TypeOfDrive('z'), DriveType::NoRootDir);
    EXPECT_EQ(platform->TypeOfDrive('q'), DriveType::NoRootDir);
}

// Tests stand in for swapping disks by rewriting the mount table: the drive follows the table, not the
// folder, and each mount is a different disk.
TEST(RemovableDrive, FollowsTheMountTable) {
    TempTree tree;
    auto config = test::MakeTestConfig(tree);
    const std::string stick = tree.MakeOutsideFolder("stick");
    test::MapDrive(config, 'e', DriveType::Removable, stick);
    config.mountInfoFile = tree.StateFolder() + "/mountinfo";
    // The platform reads the mount table again on each query, so rewriting the file changes what
    // the same platform reports.
    WriteMountInfo(config.mountInfoFile, {{1, "254:0", "/", "ext4"}});
    auto platform = MakePosixPlatform(config);
    EXPECT_FALSE(platform->VolumeOf('e').has_value());

    WriteMountInfo(config.mountInfoFile, {{1, "254:0", "/", "ext4"}, {70, "0:70", stick, "vfat"}});
    const auto firstDisk = platform->VolumeOf('e');
    ASSERT_TRUE(firstDisk.has_value());
    EXPECT_EQ(platform->ToNativePath("E:\\a"), stick + "/a");
    EXPECT_EQ(platform->VolumeOf('e')->serial, firstDisk->serial);

    // A new mount id and device at the same folder counts as another disk and gives another
    // serial.
    WriteMountInfo(config.mountInfoFile, {{1, "254:0", "/", "ext4"}, {71, "0:71", stick, "vfat"}});
    const auto secondDisk = platform->VolumeOf('e');
    ASSERT_TRUE(secondDisk.has_value());
    EXPECT_NE(secondDisk->serial, firstDisk->serial);
}

TEST(RemovableDrive, HasADiskOnlyWhileAFileSystemIsMountedThere) {
    // Mounting a file system needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    TempTree tree;
    auto config = test::MakeTestConfig(tree);
    const std::string stick = tree.MakeOutsideFolder("stick");
    test::MapDrive(config, 'e', DriveType::Removable, stick);
    auto platform = MakePosixPlatform(config);
    EXPECT_EQ(platform->TypeOfDrive('e'), DriveType::Removable);
    EXPECT_FALSE(platform->VolumeOf('e').has_value());

    std::uint32_t firstSerial = 0;
    {
        ScopedTmpfs disk(stick);
        if (!disk.Mounted())
            GTEST_SKIP() << "tmpfs cannot be mounted here";
        const auto volume = platform->VolumeOf('e');
        ASSERT_TRUE(volume.has_value());
        // The tmpfs was mounted with size=1m, which is 1 << 20 bytes.
        EXPECT_EQ(volume->totalBytes, 1 << 20);
        EXPECT_TRUE(platform->WriteWholeFile("E:\\marker", "1"));
        EXPECT_TRUE(platform->SyncDrive('e'));
        firstSerial = volume->serial;
    }
    EXPECT_FALSE(platform->VolumeOf('e').has_value());
    // Once the tmpfs is unmounted, the folder no longer holds the marker, and FileSize reports -1.
    EXPECT_EQ(platform->FileSize("E:\\marker"), -1);

    ScopedTmpfs otherDisk(stick);
    ASSERT_TRUE(otherDisk.Mounted());
    const auto volume = platform->VolumeOf('e');
    ASSERT_TRUE(volume.has_value());
    EXPECT_NE(volume->serial, firstSerial);
}

TEST(DriveDiscovery, MountsGetTheirTypeFromTheFileSystem) {
    const std::vector<std::pair<std::string, DriveType>> cases = {
        {"nfs4", DriveType::Remote},   {"cifs", DriveType::Remote},   {"fuse.sshfs", DriveType::Remote},
        {"iso9660", DriveType::CdRom}, {"udf", DriveType::CdRom},     {"tmpfs", DriveType::RamDisk},
        {"ext4", DriveType::Fixed},    {"overlay", DriveType::Fixed},
    };
    for (const auto& [type, driveType] : cases)
        EXPECT_EQ(ClassifyMount({1, 0, 50, "/", "/mnt/x", type, "src"}), driveType) << type;

    const std::vector<std::pair<MountEntry, bool>> system = {
        {{1, 0, 50, "/", "/run/user/1000", "tmpfs", "tmpfs"}, true},
        {{1, 0, 50, "/", "/tmpfolder", "tmpfs", "tmpfs"}, false},
        {{1, 0, 50, "/", "/sys/fs/cgroup", "cgroup2", "cgroup2"}, true},
        {{1, 0, 50, "/", "/snap/core/1", "squashfs", "/dev/loop1"}, true},
        {{1, 0, 50, "/containers/x/hosts", "/etc/hosts", "ext4", "/dev/vda"}, true},
        {{1, 0, 50, "/", "/srv/data", "ext4", "/dev/sdb1"}, false},
    };
    for (const auto& [mount, isSystem] : system)
        EXPECT_EQ(IsSystemMount(mount), isSystem) << mount.mountPoint;
}

TEST(VolumeSerial, UuidsBecomeThirtyTwoBits) {
    const std::vector<std::pair<std::string, std::uint32_t>> cases = {
        {"1A2B-3C4D", 0x1A2B3C4Du},        // FAT: the volume serial itself
        {"0123456789ABCDEF", 0x89ABCDEFu}, // NTFS: its low half
        {"00000001-0000-0002-0000-000300000004", 0x00000001u ^ 0x00000002u ^ 0x00000003u ^ 0x00000004u},
    };
    for (const auto& [uuid, serial] : cases)
        EXPECT_EQ(SerialOfUuidText(uuid), serial) << uuid;
    // Texts that differ only in their last character must give different serials.
    EXPECT_NE(SerialOfUuidText("2023-01-01-12-00-00-00"), SerialOfUuidText("2023-01-01-12-00-00-01"));
}

} // namespace
} // namespace vw::platform

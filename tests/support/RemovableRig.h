#pragma once
// Removable media for tests: small real file systems (tmpfs) that come and go at a removable drive's mount
// point. Each disk lives mounted in a holder folder of its own, so it keeps its files and its serial while
// it is out of the drive; inserting a disk bind-mounts it at the mount point, ejecting unmounts it there.
//
// Mounting needs root. CI runs as root; for a normal user, VW_WITH_MOUNTS() runs the test again inside a
// private user and mount namespace, where the user counts as root, or skips it with the reason.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vw::test {

struct MountAccess {
    std::optional<std::string> skipReason; // mounts cannot be made here
    bool ranInNamespace = false;           // the test ran in a child process; `childPassed` is its outcome
    bool childPassed = false;
};

// Decides how the current test gets its mounts: right here (root), in a re-run of this test inside a user
// and mount namespace (a normal user), or not at all.
MountAccess PrepareMountAccess();
// The same for a test of another framework: `rerunArgument` makes the program run just this test again
// (a QtTest takes the test function's name).
MountAccess PrepareMountAccessFor(const std::string& rerunArgument);

// First statement of every test that uses the rig.
#define VW_WITH_MOUNTS()                                                                                               \
    do {                                                                                                               \
        const ::vw::test::MountAccess mountAccess = ::vw::test::PrepareMountAccess();                                  \
        if (mountAccess.skipReason)                                                                                    \
            GTEST_SKIP() << *mountAccess.skipReason;                                                                   \
        if (mountAccess.ranInNamespace) {                                                                              \
            EXPECT_TRUE(mountAccess.childPassed) << "the test failed inside its user and mount namespace";             \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)

class RemovableRig {
public:
    // `mountPoint`: the removable drive's target folder (created if missing); `holderFolder`: where the disks
    // stay mounted while out of the drive.
    RemovableRig(const std::string& mountPoint, const std::string& holderFolder);
    ~RemovableRig(); // every mount undone, whatever the test did
    RemovableRig(const RemovableRig&) = delete;
    RemovableRig& operator=(const RemovableRig&) = delete;

    // The mount point as the kernel's mount table names it.
    const std::string& MountPoint() const { return m_mountPoint; }

    // A new blank disk of `kilobytes` (whole 4 KB pages), not inserted; returns its number, from 1.
    int MakeDisk(int kilobytes);
    // Puts the disk in the drive, taking out whatever disk is in it.
    void Insert(int disk);
    int InsertNew(int kilobytes);
    void Eject();
    std::optional<int> InsertedDisk() const { return m_inserted; }

    // Makes the disk read-only, in or out of the drive.
    void WriteProtect(int disk);
    // Writes a filler file so that about `freeBytes` stay free.
    void Fill(int disk, std::int64_t freeBytes);
    // Mounts a further small file system inside the disk at `relative` (for tests that must not cross it).
    void MountInside(int disk, const std::string& relative);

    // Native path of `relative` (slashes) on the disk, whether or not it is in the drive.
    std::string DiskPath(int disk, const std::string& relative = "") const;
    bool DiskHas(int disk, const std::string& relative) const;
    std::string ReadDiskFile(int disk, const std::string& relative) const; // empty when missing

private:
    std::string m_mountPoint;
    std::string m_holderFolder;
    std::vector<std::string> m_holders;     // index = disk number - 1
    std::vector<std::string> m_innerMounts; // mounted inside disks, undone first
    std::optional<int> m_inserted;
};

} // namespace vw::test

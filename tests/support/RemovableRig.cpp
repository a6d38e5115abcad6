/*
 * Makes the rig's mounts by running mount, umount and unshare through the shell, and checks the
 * kernel's mount table to tell what is mounted. It also decides, once per test, whether mounts can
 * be made here: directly as root, by re-running the test binary inside new user and mount
 * namespaces, or not at all. A RemovableRig gives each disk a tmpfs in a holder folder and binds
 * one disk at a time at the mount point. It records every mount it makes and undoes them all in
 * its destructor.
 */
#include "support/RemovableRig.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vw::test {

namespace {

// Wraps text in single quotes for the shell, turning each quote inside into '\'' (close, escaped
// quote, reopen). For example, it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// True only when the shell ran the command and it exited with status 0; all of its output is
// discarded.
bool RunQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

void RunOrThrow(const std::string& command) {
    if (!RunQuietly(command))
        throw std::runtime_error("removable rig: command failed: " + command);
}

bool IsMountedAt(const std::string& mountPoint) {
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string field;
        // Reads up to five whitespace-separated fields, so field ends as the fifth, the mount
        // point. A shorter line leaves the last field that was read.
        for (int i = 0; i < 5 && fields >> field; ++i) {
        }
        if (field == mountPoint)
            return true;
    }
    return false;
}

// Unmounts everything stacked at `mountPoint`; a busy mount is detached lazily rather than left behind.
void UnmountAll(const std::string& mountPoint) {
    // Each pass removes what it can of a stack of mounts. The cap of 16 passes ends the loop even
    // if a mount never goes away.
    for (int attempt = 0; attempt < 16 && IsMountedAt(mountPoint); ++attempt) {
        if (!RunQuietly("umount -R " + Quoted(mountPoint)))
            RunQuietly("umount -l " + Quoted(mountPoint));
    }
}

bool IsRoot() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The Uid line lists the real, effective, saved and file-system ids; only the second, the
        // effective id, is compared with 0.
        if (line.rfind("Uid:", 0) == 0) {
            std::istringstream fields(line.substr(4));
            std::string real;
            std::string effective;
            fields >> real >> effective;
            return effective == "0";
        }
    }
    return false;
}

bool CanMountTmpfs() {
    // Unique per process: ctest runs tests in parallel processes, and a shared probe folder would be removed
    // under another process's mount, which would then skip its test.
    const fs::path probe = fs::temp_directory_path() / ("vwrig-probe-" + std::to_string(std::random_device{}()));
    fs::create_directories(probe);
    const bool mounted = RunQuietly("mount -t tmpfs -o size=16k vwprobe " + Quoted(probe.string()));
    if (mounted)
        UnmountAll(probe.string());
    std::error_code error;
    fs::remove(probe, error);
    return mounted;
}

std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

} // namespace

MountAccess PrepareMountAccess() {
    return PrepareMountAccessFor("--gtest_filter=" + CurrentTestName());
}

MountAccess PrepareMountAccessFor(const std::string& rerunArgument) {
    MountAccess access;
    if (IsRoot()) {
        // Static, so the probe mount is tried once per process and its answer reused by every
        // later test.
        static const bool canMount = CanMountTmpfs();
        if (!canMount)
            access.skipReason = "running as root, but this system refuses mounts (no CAP_SYS_ADMIN?)";
        return access;
    }
    // Also cached: unshare -rm true succeeds only where this user may create user and mount
    // namespaces.
    static const bool userNamespaces = RunQuietly("unshare -rm true");
    if (!userNamespaces) {
        access.skipReason = "removable-media tests mount file systems: they need root or unprivileged user "
                            "namespaces, and this system allows neither to this user";
        return access;
    }
    // The child sees itself as root inside its own namespaces; its mounts vanish with it.
    const std::string command = "env -u GTEST_OUTPUT unshare -rm --propagation private " +
                                Quoted(fs::read_symlink("/proc/self/exe").string()) + " " + Quoted(rerunArgument);
    access.ranInNamespace = true;
    access.childPassed = std::system(command.c_str()) == 0;
    return access;
}

RemovableRig::RemovableRig(const std::string& mountPoint, const std::string& holderFolder) {
    fs::create_directories(mountPoint);
    fs::create_directories(holderFolder);
    // The folders are created first because canonical needs an existing path. The canonical form
    // is what the mount table shows, so IsMountedAt can match it.
    m_mountPoint = fs::canonical(mountPoint).string();
    m_holderFolder = fs::canonical(holderFolder).string();
}

RemovableRig::~RemovableRig() {
    // The mount point goes first, since it holds a bind of a disk. Inner mounts go in reverse
    // order of creation, so a mount nested in another is removed before it. The holders go last.
    UnmountAll(m_mountPoint);
    for (auto inner = m_innerMounts.rbegin(); inner != m_innerMounts.rend(); ++inner)
        UnmountAll(*inner);
    for (const std::string& holder : m_holders)
        UnmountAll(holder);
}

int RemovableRig::MakeDisk(int kilobytes) {
    // Disk numbers are 1-based positions in m_holders: the third disk made gets folder disk3 and
    // number 3.
    const std::string holder = m_holderFolder + "/disk" + std::to_string(m_holders.size() + 1);
    fs::create_directories(holder);
    RunOrThrow("mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k,mode=0755 vwdisk " + Quoted(holder));
    m_holders.push_back(holder);
    return static_cast<int>(m_holders.size());
}

void RemovableRig::Insert(int disk) {
    // Ejecting first keeps binds from stacking at the mount point, where only the newest would be
    // visible.
    Eject();
    // Recursive, so that file systems mounted inside the disk come along.
    RunOrThrow("mount --rbind " + Quoted(DiskPath(disk)) + " " + Quoted(m_mountPoint));
    m_inserted = disk;
}

int RemovableRig::InsertNew(int kilobytes) {
    const int disk = MakeDisk(kilobytes);
    Insert(disk);
    return disk;
}

void RemovableRig::Eject() {
    UnmountAll(m_mountPoint);
    m_inserted.reset();
}

// Read-only at the holder's mount, which every later insertion copies; a user namespace may not remount the
// file system itself read-only.
void RemovableRig::WriteProtect(int disk) {
    RunOrThrow("mount -o remount,bind,ro " + Quoted(DiskPath(disk)));
    // A bind already at the mount point keeps its own flags, so the inserted copy is remounted
    // read-only too.
    if (m_inserted == disk)
        RunOrThrow("mount -o remount,bind,ro " + Quoted(m_mountPoint));
}

void RemovableRig::Fill(int disk, std::int64_t freeBytes) {
    const auto available = static_cast<std::int64_t>(fs::space(DiskPath(disk)).available);
    std::ofstream filler(DiskPath(disk, "filler.bin"), std::ios::binary);
    const std::string block(4096, 'f');
    // Writes whole 4096-byte blocks while one more still fits below available minus freeBytes.
    // With 40960 bytes available and freeBytes 10000, seven blocks (28672 bytes) go in, leaving
    // about 12288 free. If freeBytes is at least the space available, the file stays empty.
    for (std::int64_t written = 0; written + 4096 <= available - freeBytes; written += 4096)
        filler << block;
    // A disk that fills up before the loop ends shows as a failed flush, which is raised.
    if (!filler.flush())
        throw std::runtime_error("removable rig: cannot fill disk " + std::to_string(disk));
}

void RemovableRig::MountInside(int disk, const std::string& relative) {
    const std::string inner = DiskPath(disk, relative);
    fs::create_directories(inner);
    RunOrThrow("mount -t tmpfs -o size=64k vwinner " + Quoted(inner));
    // Recorded so the destructor unmounts it before the disk that contains it.
    m_innerMounts.push_back(inner);
}

std::string RemovableRig::DiskPath(int disk, const std::string& relative) const {
    // at() throws std::out_of_range for a number that was never made, 0 included.
    const std::string& holder = m_holders.at(static_cast<std::size_t>(disk - 1));
    return relative.empty() ? holder : holder + "/" + relative;
}

bool RemovableRig::DiskHas(int disk, const std::string& relative) const {
    std::error_code error;
    // symlink_status counts a dangling symlink as present. The error_code overload reports a
    // missing or unreachable path as absent instead of throwing.
    return fs::exists(fs::symlink_status(DiskPath(disk, relative), error));
}

std::string RemovableRig::ReadDiskFile(int disk, const std::string& relative) const {
    return ReadFileBytes(DiskPath(disk, relative));
}

} // namespace vw::test

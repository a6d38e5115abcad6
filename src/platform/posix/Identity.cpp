/*
 * Answers the platform layer's identity questions on POSIX: the logged-on user, the host name,
 * whether the process may administer the machine, and the program and fixed folders. Paths are
 * returned in Windows form through ToWindowsPath, and folders also get a trailing backslash.
 * Values set in m_config replace the built-in defaults whenever they are non-empty. Administrator
 * means an effective uid of 0 or membership in one of the sudo, wheel or admin groups.
 * OpenToAllUsers widens a file's group and other permission bits.
 */
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/posix/PosixPlatformImpl.h"
#include "platform/posix/UserAccount.h"

namespace vw::platform {

namespace {

// The groups whose members may administer a Linux desktop, as the Administrators group does on Windows.
bool InAdministratorGroup() {
    // A count of 0 only asks how many supplementary groups there are. Zero or a failure means
    // there is nothing to match against.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // If the group list changed between the two calls, the counts differ and the answer is no
    // rather than a check against a partial list.
    if (::getgroups(count, groups.data()) != count)
        return false;
    for (const char* name : {"sudo", "wheel", "admin"}) {
        // A group name that does not exist on this system gives null and is skipped.
        const group* found = ::getgrnam(name);
        if (found != nullptr && std::find(groups.begin(), groups.end(), found->gr_gid) != groups.end())
            return true;
    }
    return false;
}

std::string RunningProgram() {
    std::vector<char> buffer(PATH_MAX);
    // readlink writes no terminating NUL. A result that fills the whole buffer may be cut short,
    // so it counts as a failure and gives an empty string.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace

std::string PosixPlatform::UserName() {
    return LoggedOnUserName();
}

std::string PosixPlatform::ComputerName() {
    char name[HOST_NAME_MAX + 1] = {};
    // The buffer starts zeroed and gethostname gets one byte less than its size, so the last byte
    // stays NUL even when the name is truncated.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

bool PosixPlatform::IsAdministrator() {
    return ::geteuid() == 0 || InAdministratorGroup();
}

std::string PosixPlatform::ProgramPath() {
    // An empty configured path falls back to the running executable. If that lookup fails too,
    // ToWindowsPath gets an empty string.
    return ToWindowsPath(m_config.programPath.empty() ? RunningProgram() : m_config.programPath);
}

std::string PosixPlatform::FolderWithBackslash(const std::string& nativeFolder) {
    std::string folder = ToWindowsPath(nativeFolder);
    // An empty folder stays empty instead of becoming a lone backslash.
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return folder;
}

std::string PosixPlatform::MachineFolder() {
    return FolderWithBackslash(m_config.machineFolder.empty() ? "/var/lib/pellmoor" : m_config.machineFolder);
}

std::string PosixPlatform::SystemFolder() {
    return FolderWithBackslash("/usr/lib");
}

// Every local user is "group and others" here. Only the owner (or root) may change the bits, as only
// administrators may change an access list on Windows.
bool PosixPlatform::OpenToAllUsers(const std::string& path, AccessLevel level) {
    // An empty path never reaches ToNativePath and ends in false below.
    const std::string native = path.empty() ? std::string() : ToNativePath(path);
    struct stat info {};
    if (native.empty() || ::stat(native.c_str(), &info) != 0)
        return false;
    // ReadAndRun adds read and execute for group and others; any other level adds read and write.
    // For example, mode 0600 with ReadAndRun becomes 0600 | 0055 = 0655.
    const mode_t added = level == AccessLevel::ReadAndRun ? S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH
                                                          : S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    return ::chmod(native.c_str(), (info.st_mode & 07777) | added) == 0;
}

} // namespace vw::platform

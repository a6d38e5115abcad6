#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/NativeFiles.h"
#include "platform/posix/PosixPlatformImpl.h"

namespace vw::platform {

namespace {

// Keeps letters, digits and . _ - and writes every other byte as %XX, so distinct names stay distinct.
std::string SafeFileNamePart(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '.' ||
            c == '_' || c == '-') {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// One guard per name and logon: a second graphical logon of the same user has a session id of its own.
std::string GuardFileName(const std::string& name) {
    const char* session = std::getenv("XDG_SESSION_ID");
    std::string file = "guard-" + SafeFileNamePart(name);
    if (session != nullptr && *session != '\0')
        file += "-session-" + SafeFileNamePart(session);
    return file + ".lock";
}

// The folder must be ours alone: in a shared /tmp another user could otherwise hold our guard.
bool IsPrivateFolder(const std::string& folder) {
    if (!MakeFolderTree(folder, 0700))
        return false;
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

} // namespace

// An flock dies with its process however the process ends, which is what a semaphore handle did. The
// descriptor is deliberately never closed; a second descriptor in this same process conflicts with it too.
bool PosixPlatform::AcquireInstanceGuard(const std::string& name) {
    const std::string folder = m_config.guardFolder.empty() ? DefaultGuardFolder() : m_config.guardFolder;
    if (!IsPrivateFolder(folder))
        return true;
    const std::string file = folder + "/" + GuardFileName(name);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return !heldElsewhere;
}

} // namespace vw::platform

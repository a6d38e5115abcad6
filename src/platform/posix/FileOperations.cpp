#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "platform/posix/FileCopy.h"
#include "platform/posix/FileHandle.h"
#include "platform/posix/NativeFiles.h"
#include "platform/posix/PosixPlatformImpl.h"

namespace vw::platform {

namespace {

// The program never changes its user, so the id is asked once; a forked child may (tests drop rights in one),
// so it asks again.
std::atomic<long long> g_effectiveUser{-1};

void ForgetEffectiveUser() {
    g_effectiveUser.store(-1);
}

uid_t EffectiveUser() {
    static const bool watchingForks = ::pthread_atfork(nullptr, nullptr, &ForgetEffectiveUser) == 0;
    long long user = g_effectiveUser.load();
    if (user < 0 || !watchingForks) {
        user = ::geteuid();
        g_effectiveUser.store(user);
    }
    return static_cast<uid_t>(user);
}

} // namespace

// The size of a file that may be opened for reading, as the Windows helper measures it by opening the file.
// The owner's read bit settles the usual case; any other file is asked of the kernel, which knows root's rights
// and access lists. A disk-set pass measures every remaining file again, so this costs one call, not three.
std::int64_t PosixPlatform::FileSize(const std::string& path) {
    const std::string native = ToNativePath(path);
    struct stat info {};
    if (native.empty() || ::stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    const bool ownerMayRead = info.st_uid == EffectiveUser() && (info.st_mode & S_IRUSR) != 0;
    if (!ownerMayRead && ::faccessat(AT_FDCWD, native.c_str(), R_OK, AT_EACCESS) != 0)
        return -1;
    return info.st_size;
}

bool PosixPlatform::CreateDirectory(const std::string& folder) {
    const std::string native = ToNativePath(folder);
    return !native.empty() && ::mkdir(native.c_str(), 0777) == 0;
}

bool PosixPlatform::CreateDirectoryTree(const std::string& folder) {
    std::string native = ToNativePath(folder);
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    return !native.empty() && MakeFolderTree(native, 0777);
}

bool PosixPlatform::RemoveDirectory(const std::string& folder) {
    const std::string native = ToNativePath(folder);
    return !native.empty() && ::rmdir(native.c_str()) == 0;
}

bool PosixPlatform::RemoveFile(const std::string& path) {
    const std::string native = ToNativePath(path);
    return !native.empty() && ::unlink(native.c_str()) == 0;
}

bool PosixPlatform::CreateEmptyFile(const std::string& path) {
    const std::string native = ToNativePath(path);
    FileHandle fd(native.empty() ? -1 : ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return fd.IsOpen() && ::close(fd.Release()) == 0;
}

std::optional<std::string> PosixPlatform::ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    const std::string native = ToNativePath(path);
    return native.empty() ? std::nullopt : ReadNativeFile(native, maxBytes);
}

bool PosixPlatform::WriteWholeFile(const std::string& path, const std::string& contents) {
    const std::string native = ToNativePath(path);
    FileHandle fd(native.empty() ? -1 : ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.IsOpen())
        return false;
    const bool written = WriteAll(fd.Get(), contents);
    return ::close(fd.Release()) == 0 && written;
}

CopyOutcome PosixPlatform::CopyFile(const std::string& source, const std::string& destination, CopyMode mode,
                                    const KeepCopying& keepCopying) {
    const std::string nativeSource = ToNativePath(source);
    if (nativeSource.empty())
        return CopyOutcome::SourceFailed;
    const std::string nativeDestination = ToNativePath(destination);
    if (nativeDestination.empty())
        return CopyOutcome::DestinationFailed;
    return CopyNativeFile(nativeSource, nativeDestination, mode, keepCopying);
}

void PosixPlatform::RemoveCopyLeftovers(const std::string& folder) {
    const std::string native = ToNativePath(folder);
    if (!native.empty())
        RemovePartialCopies(native);
}

// Only the owner's write bit stands for the read-only attribute; the other permission bits stay as they are.
bool PosixPlatform::ClearAttributes(const std::string& path) {
    const std::string native = ToNativePath(path);
    struct stat info {};
    if (native.empty() || ::stat(native.c_str(), &info) != 0)
        return false;
    return (info.st_mode & S_IWUSR) != 0 || ::chmod(native.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0;
}

bool PosixPlatform::ClearArchive(const std::string& path, const FileStamp& seen) {
    return !ToNativePath(path).empty() && m_archive.Record(seen);
}

void PosixPlatform::CommitArchive() {
    m_archive.Commit();
}

} // namespace vw::platform

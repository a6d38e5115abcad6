#include "platform/posix/FileCopy.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vw::platform {

namespace {

// Small enough that Abort answers within a large file on a slow disk, large enough to keep syscalls rare.
constexpr std::size_t kChunkBytes = 4 * 1024 * 1024;
constexpr const char* kPartialPrefix = ".vaultwick-partial-";
constexpr std::size_t kPartialHashDigits = 16;

enum class ChunkResult { Done, More, SourceError, DestinationError };

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Close errors matter on the destination: NFS and full disks report late.
    bool Close()
    {
        if (m_fd < 0)
            return true;
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

private:
    int m_fd;
};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool DestinationErrno(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EROFS || error == EFBIG || error == EBADF ||
           error == EPERM || error == EACCES;
}

// One buffer for the whole run, not zero-filled: allocating and clearing a megabyte per file cost more than
// copying a small file.
struct CopyBuffer {
    static constexpr std::size_t kBytes = 1024 * 1024;
    std::unique_ptr<char[]> data{new char[kBytes]};
};

char* SharedCopyBuffer()
{
    static thread_local CopyBuffer buffer;
    return buffer.data.get();
}

ChunkResult CopyChunkWithReadWrite(int from, int to)
{
    char* buffer = SharedCopyBuffer();
    const ssize_t got = ::read(from, buffer, CopyBuffer::kBytes);
    if (got < 0)
        return errno == EINTR ? ChunkResult::More : ChunkResult::SourceError;
    if (got == 0)
        return ChunkResult::Done;
    for (ssize_t written = 0; written < got;) {
        const ssize_t put = ::write(to, buffer + written, static_cast<std::size_t>(got - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return ChunkResult::DestinationError;
        written += put;
    }
    return ChunkResult::More;
}

// copy_file_range keeps the data in the kernel (and reflinks where the file system can); file systems and
// kernels that refuse it fall back to read and write for the rest of the file.
ChunkResult CopyChunk(int from, int to, bool& useKernelCopy)
{
    if (useKernelCopy) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, kChunkBytes, 0);
        if (copied > 0)
            return ChunkResult::More;
        if (copied == 0)
            return ChunkResult::Done;
        if (errno == EINTR)
            return ChunkResult::More;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return DestinationErrno(errno) ? ChunkResult::DestinationError : ChunkResult::SourceError;
        useKernelCopy = false;
    }
    return CopyChunkWithReadWrite(from, to);
}

CopyOutcome CopyContents(int from, int to, const KeepCopying& keepCopying)
{
    bool useKernelCopy = true;
    for (;;) {
        if (keepCopying && !keepCopying())
            return CopyOutcome::Aborted;
        switch (CopyChunk(from, to, useKernelCopy)) {
        case ChunkResult::Done:
            return CopyOutcome::Copied;
        case ChunkResult::SourceError:
            return CopyOutcome::SourceFailed;
        case ChunkResult::DestinationError:
            return CopyOutcome::DestinationFailed;
        case ChunkResult::More:
            break;
        }
    }
}

CopyOutcome WriteCopy(int from, const struct stat& sourceInfo, const std::string& target,
                      const KeepCopying& keepCopying)
{
    // Owner read and write whatever the source had: the copy must stay replaceable by a later run.
    const mode_t mode = (sourceInfo.st_mode & 0777) | S_IRUSR | S_IWUSR;
    FileDescriptor to(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode));
    if (!to.Valid())
        return CopyOutcome::DestinationFailed;
    CopyOutcome outcome = CopyContents(from, to.Get(), keepCopying);
    if (outcome == CopyOutcome::Copied) {
        const struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
        ::futimens(to.Get(), times);
        if (::fchmod(to.Get(), mode) != 0 || !to.Close())
            outcome = CopyOutcome::DestinationFailed;
    }
    if (outcome != CopyOutcome::Copied) {
        to.Close();
        ::unlink(target.c_str());
    }
    return outcome;
}

} // namespace

std::string PartialCopyName(const std::string& destination)
{
    // A fixed-length name: the destination's own name may already be as long as the file system allows.
    const std::size_t hash = std::hash<std::string>{}(NameOf(destination));
    char digits[kPartialHashDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return FolderOf(destination) + kPartialPrefix + digits;
}

bool IsPartialCopyName(const std::string& fileName)
{
    const std::string prefix = kPartialPrefix;
    return fileName.size() == prefix.size() + kPartialHashDigits && fileName.compare(0, prefix.size(), prefix) == 0;
}

void RemovePartialCopies(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    while (const dirent* entry = ::readdir(listing)) {
        if (IsPartialCopyName(entry->d_name))
            ::unlink((base + entry->d_name).c_str());
    }
    ::closedir(listing);
}

CopyOutcome CopyNativeFile(const std::string& source, const std::string& destination, CopyMode mode,
                           const KeepCopying& keepCopying)
{
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat sourceInfo {};
    if (!from.Valid() || ::fstat(from.Get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode))
        return CopyOutcome::SourceFailed;
    ::posix_fadvise(from.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    if (mode == CopyMode::WriteInPlace)
        return WriteCopy(from.Get(), sourceInfo, destination, keepCopying);

    // The earlier copy stays untouched until the new one is complete.
    const std::string partial = PartialCopyName(destination);
    const CopyOutcome outcome = WriteCopy(from.Get(), sourceInfo, partial, keepCopying);
    if (outcome != CopyOutcome::Copied)
        return outcome;
    if (::rename(partial.c_str(), destination.c_str()) != 0) {
        ::unlink(partial.c_str());
        return CopyOutcome::DestinationFailed;
    }
    return CopyOutcome::Copied;
}

} // namespace vw::platform

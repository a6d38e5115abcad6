/*
 * Provides the advisory locks, capped whole-file reads and atomic replacement used by the small
 * text stores. Each system call here is retried when a signal interrupts it, and every descriptor
 * is opened close-on-exec. A FileLock owns one descriptor, and closing that descriptor releases
 * its flock. A writer is expected to take OnFileItself, then call ReadFileContents, then call
 * ReplaceFile while the lock is still held. ReplaceFile writes a temporary file in the target's
 * folder, syncs it, renames it over the target and then syncs the folder.
 */
#include "platform/posix/LockedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vw::platform {

namespace {

std::string Explain(const std::string& what, int code) {
    return what + ": " + std::strerror(code);
}

int OpenFile(const std::string& path, int flags, mode_t mode = 0) {
    int descriptor;
    do {
        // O_CLOEXEC is added to every open so that child processes never inherit a descriptor or
        // the lock it holds.
        descriptor = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool LockDescriptor(int descriptor, LockKind kind) {
    const int operation = kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH;
    // flock blocks until the lock is granted. Only an interruption by a signal is retried; any
    // other failure returns false with errno still set for the caller's message.
    while (::flock(descriptor, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool WriteAll(int descriptor, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t step = ::write(descriptor, data.data() + written, data.size() - written);
        // A partial write moves on by the amount written. A zero result counts as failure, so the
        // loop cannot spin forever.
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += static_cast<std::size_t>(step);
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    // Device plus inode identify one file no matter which path reached it.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Makes the rename itself durable. Some file systems refuse to sync a folder; the rename has happened by then,
// so that refusal is not reported as a failed write.
void SyncFolder(const std::string& folder) {
    // O_DIRECTORY makes the open fail on anything that is not a folder. Every failure here is
    // ignored.
    const int descriptor = OpenFile(folder, O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

std::string BaseNameOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The mode the new file gets: an existing file's own mode and owner survive a rewrite.
mode_t ModeForReplacement(const std::string& file, NewFileMode mode, int temporary) {
    struct stat existing {};
    // stat follows symbolic links, so the mode and owner copied are those of the file the link
    // points to.
    if (mode.keepExisting && ::stat(file.c_str(), &existing) == 0) {
        // A failed fchown is ignored, and the temporary file keeps the writer as its owner.
        if (::fchown(temporary, existing.st_uid, existing.st_gid) != 0) {
            // Only the superuser may give a file away; any other writer owns what it writes.
        }
        return existing.st_mode & 07777;
    }
    // This branch runs for a new file, or when keepExisting is off; the requested mode then
    // applies as given.
    return static_cast<mode_t>(mode.mode);
}

} // namespace

FileLock::~FileLock() {
    if (m_descriptor >= 0)
        ::close(m_descriptor); // closing releases the flock
}

FileLock::FileLock(FileLock&& other) noexcept : m_descriptor(other.m_descriptor) {
    // The moved-from object is left with -1, so only one of the two ever closes the descriptor.
    other.m_descriptor = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Closing the old descriptor first releases any lock this object held before it takes over
        // the other one.
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = other.m_descriptor;
        other.m_descriptor = -1;
    }
    return *this;
}

FileLock FileLock::OnLockFile(const std::string& lockFile, LockKind kind, std::string& error) {
    int descriptor = OpenFile(lockFile, O_RDWR | O_CREAT, 0600);
    // A reader that may not write the lock file can still take a shared lock through a read-only
    // descriptor. An exclusive lock needs the read-write open to succeed.
    if (descriptor < 0 && kind == LockKind::Shared)
        descriptor = OpenFile(lockFile, O_RDONLY);
    if (descriptor < 0) {
        error = Explain("Unable to open the lock file " + lockFile, errno);
        return {};
    }
    if (!LockDescriptor(descriptor, kind)) {
        error = Explain("Unable to lock " + lockFile, errno);
        ::close(descriptor);
        return {};
    }
    return FileLock(descriptor);
}

FileLock FileLock::OnFileItself(const std::string& file, std::string& error) {
    // Each retry means another writer replaced the file in between; that cannot go on for long.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The file is created as 0666, minus the umask, when it is missing. Opening for writing is
        // what makes a read-only file fail here.
        const int descriptor = OpenFile(file, O_RDWR | O_CREAT, 0666);
        if (descriptor < 0) {
            error = Explain("Unable to open " + file, errno);
            return {};
        }
        if (!LockDescriptor(descriptor, LockKind::Exclusive)) {
            error = Explain("Unable to lock " + file, errno);
            ::close(descriptor);
            return {};
        }
        struct stat held {};
        struct stat present {};
        // If another writer renamed a new file over the path between the open and the lock, the
        // inodes differ and the loop locks the new file. A failed stat, as when the file was just
        // removed, also retries, and the next open re-creates the file.
        if (::fstat(descriptor, &held) == 0 && ::stat(file.c_str(), &present) == 0 && SameFile(held, present))
            return FileLock(descriptor);
        ::close(descriptor);
    }
    error = "Unable to lock " + file + ": it keeps being replaced";
    return {};
}

std::optional<FileContents> ReadFileContents(const std::string& file, std::size_t maxBytes, std::string& error) {
    FileContents contents;
    const int descriptor = OpenFile(file, O_RDONLY);
    if (descriptor < 0) {
        // A missing file is not an error: the result has exists false and no bytes.
        if (errno == ENOENT)
            return contents;
        error = Explain("Unable to read " + file, errno);
        return std::nullopt;
    }
    contents.exists = true;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t step = ::read(descriptor, buffer.data(), buffer.size());
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0) {
            error = Explain("Unable to read " + file, errno);
            ::close(descriptor);
            return std::nullopt;
        }
        if (step == 0)
            break;
        // room never underflows, because bytes never grows past maxBytes. For example, with a 16
        // MiB cap and a file one byte longer, the last read takes only the bytes that still fit,
        // sees that fewer were taken than were read, and sets tooLarge.
        const std::size_t room = maxBytes - contents.bytes.size();
        const std::size_t taken = std::min(room, static_cast<std::size_t>(step));
        contents.bytes.append(buffer.data(), taken);
        if (taken < static_cast<std::size_t>(step)) {
            contents.tooLarge = true;
            break;
        }
    }
    ::close(descriptor);
    return contents;
}

bool ReplaceFile(const std::string& file, const std::string& contents, NewFileMode mode, std::string& error) {
    const std::string folder = FolderOf(file);
    // The temporary file sits beside the target, so the rename stays on one file system. mkostemp
    // replaces the XXXXXX in place in the string's own buffer.
    std::string temporaryName = folder + "/." + BaseNameOf(file) + ".XXXXXX";
    const int descriptor = ::mkostemp(temporaryName.data(), O_CLOEXEC);
    if (descriptor < 0) {
        error = Explain("Unable to create a temporary file in " + folder, errno);
        return false;
    }
    // The mode is set before any data is written. The && chain stops at the first failing step.
    bool written = ::fchmod(descriptor, ModeForReplacement(file, mode, descriptor)) == 0 &&
                   WriteAll(descriptor, contents) && ::fsync(descriptor) == 0;
    // errno is saved at once, because close and the rename may overwrite it.
    int code = errno;
    // A close failure only counts when every earlier step succeeded; otherwise the first error is
    // the one reported.
    if (::close(descriptor) != 0 && written) {
        written = false;
        code = errno;
    }
    if (written && ::rename(temporaryName.c_str(), file.c_str()) != 0) {
        written = false;
        code = errno;
    }
    if (!written) {
        ::unlink(temporaryName.c_str());
        error = Explain("Unable to write " + file, code);
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool CreateFolderPath(const std::string& folder, unsigned mode, std::string& error) {
    // The search starts at index 1 so that a leading slash gives no empty first part. For "/a/b"
    // the loop creates "/a" and then "/a/b"; a folder that already exists is accepted.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            error = Explain("Unable to create the folder " + part, errno);
            return false;
        }
        if (end == std::string::npos)
            return true;
    }
}

std::string FolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    // A name with no slash lies in the current folder. "/x" gives "/", and "/a/b" gives "/a".
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

} // namespace vw::platform

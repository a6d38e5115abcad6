/*
 * Small POSIX file helpers. They create a chain of folders, write a whole buffer through short and
 * interrupted writes, read a regular file up to a size cap, and replace a file by writing a
 * sibling temporary file and renaming it over the target. ReplaceFileAtomically builds on
 * MakeFolderTree and WriteAll, and ParentFolder supplies the folder for both.
 */
#include "platform/posix/NativeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/posix/FileHandle.h"

namespace vw::platform {

namespace {

// stat follows symbolic links, so a link that points to a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Examples: "/a/b" gives "/a", "/a" gives "/", and "name" with no slash gives an empty string.
std::string ParentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool MakeFolderTree(const std::string& folder, mode_t mode) {
    if (folder.empty())
        return false;
    if (IsFolder(folder))
        return true;
    const std::string parent = ParentFolder(folder);
    // The recursion stops at an empty parent (a relative single name) or when the parent equals
    // the folder itself, which happens for "/".
    if (!parent.empty() && parent != folder && !MakeFolderTree(parent, mode))
        return false;
    // EEXIST followed by a check covers another process creating the folder at the same moment. An
    // existing non-folder of that name still fails.
    return ::mkdir(folder.c_str(), mode) == 0 || (errno == EEXIST && IsFolder(folder));
}

bool WriteAll(int fd, const std::string& contents) {
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t written = ::write(fd, contents.data() + done, contents.size() - done);
        // An interrupted write is retried. A zero-byte write counts as failure, so the loop cannot
        // spin forever without progress.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<std::string> ReadNativeFile(const std::string& file, std::size_t maxBytes) {
    // O_NONBLOCK keeps open from hanging on a FIFO; S_ISREG then rejects anything that is not a
    // regular file.
    FileHandle fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Oversized files are rejected from their status before any byte is read.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return std::nullopt;
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return contents;
        contents.append(buffer, static_cast<std::size_t>(got));
        if (contents.size() > maxBytes) // it grew while we read
            return std::nullopt;
    }
}

bool ReplaceFileAtomically(const std::string& file, const std::string& contents) {
    const std::string folder = ParentFolder(file);
    if (!folder.empty() && !MakeFolderTree(folder, 0700))
        return false;
    // The pid in the name keeps concurrent processes apart. The temporary file sits next to the
    // target, so rename stays within one file system.
    const std::string temporary = file + ".new-" + std::to_string(::getpid());
    FileHandle fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.IsOpen())
        return false;
    // fsync runs before the rename so the new contents are on disk before the name points at them.
    const bool written = WriteAll(fd.Get(), contents) && ::fsync(fd.Get()) == 0;
    const bool closed = ::close(fd.Release()) == 0;
    // On any failure the temporary file is removed and the original file is left untouched.
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace vw::platform

/*
 * Lists a folder's entries and describes a single path, converting paths to native form and native
 * names to Windows names. ListDirectory opens the folder as a descriptor so each entry can be
 * examined relative to it. With names-and-types detail it uses only what readdir gives. Otherwise
 * it reads each entry's own status without following links and passes it to FillAttributes.
 * EntryOf runs the same attribute step for one path.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix/NameMapping.h"
#include "platform/posix/PosixPlatformImpl.h"

namespace vw::platform {

namespace {

// Seconds and nanoseconds in one signed count: 2 s and 5 ns give 2000000005.
std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp StampOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

bool IsDotOrDotDot(const char* name) {
    // Each later character is read only when the one before it matched, so no read passes a short
    // name's terminator.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The type readdir gives, asking the file system only when it does not say (DT_UNKNOWN).
unsigned char TypeOfEntry(int folderFd, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type;
    struct stat info {};
    if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    // Anything neither folder nor link, such as a device or pipe, is reported as a regular file. A
    // failed lookup gives DT_UNKNOWN, which the caller treats as neither folder nor link.
    return S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
}

std::string LastNativeName(const std::string& nativePath) {
    const auto slash = nativePath.find_last_of('/');
    return slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
}

} // namespace

// A link to a file stands for its target's contents, so its size and stamp are the target's; a link to
// anything else has nothing to copy.
void PosixPlatform::FillAttributes(DirectoryEntry& entry, int folderFd, const char* nativeName,
                                   const struct stat& own) {
    entry.isSymlink = S_ISLNK(own.st_mode);
    entry.isDirectory = S_ISDIR(own.st_mode);
    entry.isHidden = !entry.name.empty() && entry.name[0] == '.';
    struct stat target {};
    // Flags 0 follow the link. A broken link fails here, so the link's own status is used.
    const bool linkResolved = entry.isSymlink && ::fstatat(folderFd, nativeName, &target, 0) == 0;
    const bool linkToFile = linkResolved && S_ISREG(target.st_mode);
    entry.linksToDirectory = linkResolved && S_ISDIR(target.st_mode);
    const struct stat& info = linkToFile ? target : own;
    entry.isReadOnly = (info.st_mode & S_IWUSR) == 0;
    entry.stamp = StampOf(info);
    if (S_ISREG(info.st_mode)) {
        entry.size = info.st_size;
        entry.isArchive = m_archive.IsArchiveSet(entry.stamp);
    } else {
        // A real folder gets size 0. A link to a folder, a device or a broken link gets -1.
        entry.size = entry.isDirectory ? 0 : -1;
    }
}

std::vector<DirectoryEntry> PosixPlatform::ListDirectory(const std::string& folder, EntryDetail detail) {
    std::vector<DirectoryEntry> entries;
    const std::string native = ToNativePath(folder);
    // A path with no native form opens nothing and lists as empty, as does a path that is not a
    // folder.
    const int fd = native.empty() ? -1 : ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (listing == nullptr) {
        // Once fdopendir succeeds, the descriptor belongs to the listing and closedir closes it.
        // Only a failed fdopendir leaves it to be closed here.
        if (fd >= 0)
            ::close(fd);
        return entries;
    }
    while (const dirent* found = ::readdir(listing)) {
        if (IsDotOrDotDot(found->d_name))
            continue;
        DirectoryEntry entry;
        entry.name = WindowsNameOf(found->d_name);
        if (detail == EntryDetail::NamesAndTypes) {
            const unsigned char type = TypeOfEntry(fd, *found);
            entry.isDirectory = type == DT_DIR;
            entry.isSymlink = type == DT_LNK;
        } else {
            struct stat own {};
            if (::fstatat(fd, found->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // removed while we listed
            FillAttributes(entry, fd, found->d_name, own);
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(listing);
    return entries;
}

std::optional<DirectoryEntry> PosixPlatform::EntryOf(const std::string& path) {
    std::string native = ToNativePath(path);
    // A trailing slash would make lstat follow a final link and leave LastNativeName an empty
    // name. The root "/" stays as it is, and its name is empty.
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    struct stat own {};
    if (native.empty() || ::lstat(native.c_str(), &own) != 0)
        return std::nullopt;
    DirectoryEntry entry;
    entry.name = WindowsNameOf(LastNativeName(native));
    FillAttributes(entry, AT_FDCWD, native.c_str(), own);
    return entry;
}

} // namespace vw::platform

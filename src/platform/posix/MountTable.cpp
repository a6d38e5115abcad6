/*
 * Parses mountinfo text into MountEntry values and caches them in a MountTable, which reloads when
 * nothing has been loaded yet or Changed reports a change. For the kernel's own file, a descriptor
 * opened at construction is polled with no timeout. Any other file counts as changed on every
 * query, so it is read again each time. The three lookups walk Entries in mount order and differ
 * only in how they match a mount point.
 */
#include "platform/posix/MountTable.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace vw::platform {

namespace {

constexpr const char* kKernelMountInfo = "/proc/self/mountinfo";

bool IsOctalEscape(const std::string& field, std::size_t i) {
    // An escape needs a backslash followed by three more characters, all of them octal digits.
    if (field[i] != '\\' || i + 3 >= field.size())
        return false;
    for (std::size_t k = i + 1; k <= i + 3; ++k) {
        if (field[k] < '0' || field[k] > '7')
            return false;
    }
    return true;
}

} // namespace

std::string UnescapeMountField(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (IsOctalEscape(field, i)) {
            // For example, "\040" decodes to 0*64 + 4*8 + 0 = 32, a space.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            // Skips the three digits; the loop's ++i then moves past the last of them.
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

namespace {

bool ParseLine(const std::string& line, MountEntry& entry) {
    std::istringstream in(line);
    std::string device;
    // The fields come in this order: mount id, parent id, major:minor, root, mount point and
    // options, then optional fields up to a lone "-", then the file system type and the source.
    if (!(in >> entry.mountId))
        return false;
    int parentId = 0;
    std::string root, mountPoint, options, field;
    if (!(in >> parentId >> device >> root >> mountPoint >> options))
        return false;
    // Skips the optional fields, whose number varies from line to line.
    while (in >> field && field != "-") {
    }
    // If the stream ran out before a "-", field holds the last token read, and the line is
    // rejected.
    if (field != "-" || !(in >> entry.fileSystemType))
        return false;
    in >> entry.source;
    // For example, "8:17" gives major 8 and minor 17.
    if (std::sscanf(device.c_str(), "%u:%u", &entry.deviceMajor, &entry.deviceMinor) != 2)
        return false;
    entry.root = UnescapeMountField(root);
    entry.mountPoint = UnescapeMountField(mountPoint);
    entry.source = UnescapeMountField(entry.source);
    return true;
}

std::string ReadFileText(const std::string& file) {
    FileHandle fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!fd.IsOpen())
        return text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        // End of file or any read error ends the text there. A file that cannot be opened gives an
        // empty text and so an empty table.
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

std::string ParentOf(const std::string& path) {
    // "/media/usb" gives "/media", "/media" gives "/", and a name with no slash gives an empty
    // string.
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::vector<MountEntry> ParseMountInfo(const std::string& text) {
    std::vector<MountEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        MountEntry entry;
        if (ParseLine(line, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool IsPathWithin(const std::string& path, const std::string& folder) {
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    // The character after the prefix must be a slash, so "/mnt/a" lies within "/mnt" but "/mntx"
    // does not.
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

MountTable::MountTable(std::string file) : m_file(file.empty() ? kKernelMountInfo : std::move(file)) {
    // Only the exact kernel path is polled.
    m_watchable = m_file == kKernelMountInfo;
    if (m_watchable)
        m_watch = FileHandle(::open(m_file.c_str(), O_RDONLY | O_CLOEXEC));
}

// The kernel flags a mount table change on an open mountinfo file as POLLPRI | POLLERR.
bool MountTable::Changed() {
    // Without a watch descriptor, every call reports a change, which forces a reload.
    if (!m_watchable || !m_watch.IsOpen())
        return true;
    pollfd watch{m_watch.Get(), POLLPRI, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR)) != 0;
}

void MountTable::Reload() {
    m_entries = ParseMountInfo(ReadFileText(m_file));
    m_loaded = true;
}

const std::vector<MountEntry>& MountTable::Entries() {
    // The first call always loads the table.
    if (!m_loaded || Changed())
        Reload();
    return m_entries;
}

const MountEntry* MountTable::MountedAt(const std::string& mountPoint) {
    const MountEntry* found = nullptr;
    for (const MountEntry& entry : Entries()) {
        // The last match is kept, because a later mount at the same point hides the earlier ones.
        if (entry.mountPoint == mountPoint)
            found = &entry;
    }
    return found;
}

const MountEntry* MountTable::FirstMountedIn(const std::string& folder) {
    for (const MountEntry& entry : Entries()) {
        // ParentOf("/") is "/", so the first test keeps the root mount from counting as mounted
        // inside "/".
        if (entry.mountPoint != folder && ParentOf(entry.mountPoint) == folder)
            return &entry;
    }
    return nullptr;
}

const MountEntry* MountTable::Holding(const std::string& path) {
    const MountEntry* found = nullptr;
    for (const MountEntry& entry : Entries()) {
        if (IsPathWithin(path, entry.mountPoint) &&
            (found == nullptr || entry.mountPoint.size() >= found->mountPoint.size()))
            found = &entry;
    }
    return found;
}

} // namespace vw::platform

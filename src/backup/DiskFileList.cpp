/*
 * Keeps each path as a folder index plus an offset and length into one name buffer. A removal only
 * sets a done flag, lowers the live count and, when the first live entry goes, moves m_first past
 * the done ones. First and Next skip done entries, so Paths and every pass see only live files
 * until clear drops them all.
 */
#include "backup/DiskFileList.h"

namespace vw {

namespace {

std::string WithBackslash(const std::string& folder) {
    return folder.empty() || folder.back() == '\\' ? folder : folder + '\\';
}

} // namespace

// The offset is the buffer length before the name is added: "a.txt" then "bb" get offsets 0 and 5,
// lengths 5 and 2.
void DiskFileList::Append(const std::string& folder, const std::string& name) {
    m_entries.push_back(
        {m_names.size(), static_cast<std::uint32_t>(name.size()), FolderIndexOf(WithBackslash(folder))});
    m_names += name;
    m_done.push_back(false);
    ++m_remaining;
}

void DiskFileList::Append(const std::string& fullPath) {
    // Cut after the last backslash, which stays with the folder: "C:\d\f.txt" gives "C:\d\" and
    // "f.txt"; with no backslash the folder is empty and the path is the name alone.
    const auto cut = fullPath.rfind('\\');
    if (cut == std::string::npos)
        Append(std::string(), fullPath);
    else
        Append(fullPath.substr(0, cut + 1), fullPath.substr(cut + 1));
}

// Files arrive folder by folder, so comparing with the last folder finds nearly every repeat.
std::uint32_t DiskFileList::FolderIndexOf(const std::string& folder) {
    if (m_folders.empty() || m_folders.back() != folder)
        m_folders.push_back(folder);
    return static_cast<std::uint32_t>(m_folders.size() - 1);
}

void DiskFileList::clear() {
    m_folders.clear();
    m_names.clear();
    m_entries.clear();
    m_done.clear();
    m_remaining = 0;
    // Positions start again from zero, so m_first must be reset with them.
    m_first = 0;
}

std::string DiskFileList::PathAt(Position position) const {
    const Entry& entry = m_entries.at(position);
    return m_folders[entry.folderIndex] + m_names.substr(entry.nameOffset, entry.nameLength);
}

DiskFileList::Position DiskFileList::Remove(Position position) {
    // A done or past-the-end position changes nothing, so removing an entry twice still leaves the
    // live count right.
    if (!AtEnd(position) && !m_done[position]) {
        m_done[position] = true;
        --m_remaining;
        if (position == m_first)
            m_first = SkipDone(position);
    }
    return Next(position);
}

DiskFileList::Position DiskFileList::SkipDone(Position from) const {
    while (from < m_entries.size() && m_done[from])
        ++from;
    return from;
}

std::vector<std::string> DiskFileList::Paths() const {
    std::vector<std::string> paths;
    paths.reserve(m_remaining);
    for (Position position = First(); !AtEnd(position); position = Next(position))
        paths.push_back(PathAt(position));
    return paths;
}

std::size_t DiskFileList::MemoryBytes() const {
    std::size_t bytes = m_folders.capacity() * sizeof(std::string) + m_names.capacity() +
                        m_entries.capacity() * sizeof(Entry) + m_done.capacity() / 8;
    // A folder adds its own buffer only when its capacity passes 15 characters, the short-string
    // limit this count assumes; m_done is counted at one bit per entry.
    for (const std::string& folder : m_folders)
        bytes += folder.capacity() > 15 ? folder.capacity() + 1 : 0;
    return bytes;
}

} // namespace vw

#pragma once
// The files still to copy in a disk-set run (lbsavedirremovable): full paths in the order they were added,
// removed one by one as they are copied or given up. A removal only marks its entry, so a pass over a
// million files never shifts the list; paths are kept as a folder index and a name in one shared buffer,
// so a million entries cost tens of megabytes rather than hundreds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vw {

class DiskFileList {
public:
    // A place in the list; positions stay valid across removals.
    using Position = std::size_t;

    // `folder` with or without its trailing backslash; the path is AddBackslash(folder) + name.
    void Append(const std::string& folder, const std::string& name);
    void Append(const std::string& fullPath);

    std::size_t size() const { return m_remaining; } // live entries only
    bool empty() const { return m_remaining == 0; }
    void clear();

    Position First() const { return m_first; }
    Position Next(Position position) const { return SkipDone(position + 1); }
    bool AtEnd(Position position) const { return position >= m_entries.size(); }
    std::string PathAt(Position position) const;
    // Marks the entry done and returns the position of the next live entry.
    Position Remove(Position position);

    // The live paths, in order.
    std::vector<std::string> Paths() const;
    // Heap bytes held by the list, for the memory budget.
    std::size_t MemoryBytes() const;

private:
    struct Entry {
        std::uint64_t nameOffset;
        std::uint32_t nameLength;
        std::uint32_t folderIndex;
    };

    Position SkipDone(Position from) const;
    std::uint32_t FolderIndexOf(const std::string& folder);

    std::vector<std::string> m_folders; // each with its trailing backslash
    std::string m_names;
    std::vector<Entry> m_entries;
    std::vector<bool> m_done;
    std::size_t m_remaining = 0;
    Position m_first = 0; // the first live entry, so that a new pass skips the copied files at once
};

} // namespace vw

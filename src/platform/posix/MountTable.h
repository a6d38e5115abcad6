#pragma once
// The kernel's table of mounted file systems, as /proc/self/mountinfo shows it, re-read only after the
// kernel reports a change so that path conversions stay cheap while media come and go.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/FileHandle.h"

namespace vw::platform {

struct MountEntry {
    int mountId = 0;
    unsigned deviceMajor = 0;
    unsigned deviceMinor = 0;
    std::string root;       // the part of the file system mounted here; "/" for a whole volume
    std::string mountPoint; // native, unescaped
    std::string fileSystemType;
    std::string source; // the device or share, e.g. /dev/sdb1 or server:/export
};

// Parses the text of a mountinfo file; malformed lines are skipped.
// Undoes mountinfo's \ooo octal escapes (space, tab, newline, backslash).
std::string UnescapeMountField(const std::string& field);

std::vector<MountEntry> ParseMountInfo(const std::string& text);

class MountTable {
public:
    explicit MountTable(std::string file); // empty: /proc/self/mountinfo

    // The table in mount order, current as of this call.
    const std::vector<MountEntry>& Entries();

    // The file system mounted exactly at `mountPoint` (the last one, which hides any below it), or null.
    const MountEntry* MountedAt(const std::string& mountPoint);
    // The first file system in mount order mounted directly in a subfolder of `folder`, or null.
    const MountEntry* FirstMountedIn(const std::string& folder);
    // The file system that holds `path`: the longest mount point that is a prefix of it.
    const MountEntry* Holding(const std::string& path);

private:
    bool Changed();
    void Reload();

    std::string m_file;
    bool m_watchable = false; // the kernel's own table signals changes; a plain file is re-read every time
    FileHandle m_watch;
    bool m_loaded = false;
    std::vector<MountEntry> m_entries;
};

// True when `path` is `folder` or lies below it (native paths, no trailing slashes except for "/").
bool IsPathWithin(const std::string& path, const std::string& folder);

} // namespace vw::platform

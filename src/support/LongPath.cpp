#include <optional>

#include "platform/Platform.h"
#include "support/funlib.h"

namespace vw {

namespace {

struct StoredEntry {
    std::string name;
    bool isFolder = false;
};

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    }
    return true;
}

// A link is passed through as a folder when more of the path follows it: the next component's lookup then
// fails by itself if the link leads nowhere.
bool IsFolder(platform::Platform& system, const std::string& path, const platform::DirectoryEntry& entry,
              bool componentFollows) {
    if (entry.isDirectory)
        return true;
    if (!entry.isSymlink)
        return false;
    if (componentFollows)
        return true;
    const std::optional<platform::DirectoryEntry> link = system.EntryOf(path);
    return link && link->linksToDirectory;
}

// The entry `component` names in `folder` (which ends with a backslash), with the name as stored: the same
// bytes first, then the same letters in any case. A folder that cannot be listed may still be passed through,
// so the name as written is looked up directly last.
std::optional<StoredEntry> FindStored(platform::Platform& system, const std::string& folder,
                                      const std::string& component, bool componentFollows) {
    if (component.empty())
        return std::nullopt;
    const std::vector<platform::DirectoryEntry> entries =
        system.ListDirectory(folder, platform::EntryDetail::NamesAndTypes);
    const platform::DirectoryEntry* match = nullptr;
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.name == component) {
            match = &entry;
            break;
        }
        // Of several names that differ only in case, the lowest in byte order, so the answer never depends
        // on the order of the listing.
        if (EqualIgnoringCase(entry.name, component) && (match == nullptr || entry.name < match->name))
            match = &entry;
    }
    if (match != nullptr)
        return StoredEntry{match->name, IsFolder(system, folder + match->name, *match, componentFollows)};
    const std::optional<platform::DirectoryEntry> direct = system.EntryOf(folder + component);
    if (!direct)
        return std::nullopt;
    return StoredEntry{component, IsFolder(system, folder + component, *direct, componentFollows)};
}

} // namespace

std::string LongPathOf(const std::string& path) {
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\')
        return {};
    std::string result = {UpperAscii(path[0]), ':', '\\'};
    if (path.size() == 3)
        return result;
    platform::Platform& system = platform::Current();
    for (std::size_t start = 3;;) {
        const std::size_t end = path.find('\\', start);
        const bool backslashFollows = end != std::string::npos;
        const bool endsPath = !backslashFollows || end + 1 == path.size();
        const std::optional<StoredEntry> found = FindStored(
            system, result, path.substr(start, backslashFollows ? end - start : std::string::npos), !endsPath);
        if (!found)
            return {};
        if (!found->isFolder)
            return backslashFollows ? std::string() : result + found->name;
        result += found->name + '\\';
        if (endsPath)
            return result;
        start = end + 1;
    }
}

} // namespace vw

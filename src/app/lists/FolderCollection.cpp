#include <algorithm>
#include <iterator>

#include "app/lists/BackupLists.h"
#include "platform/Platform.h"
#include "support/funlib.h"

// The folder collection: every chosen folder and every folder below it, breadth first per chosen folder, merged
// into the folder set. The pump runs before every folder and every entry so that a stop acts at once.

namespace vw {

namespace {

// Appends the real subfolders of the queue's item at `index`, in the folder set's order (the order in which
// Windows lists a folder), so that the merge finds each next sibling right after the one before. Links are
// never followed, so a link to a parent cannot make the walk loop; a folder that cannot be read lists nothing.
bool AddSubfolders(platform::Platform& system, std::size_t index, std::vector<std::string>& queue,
                   const PumpAndContinue& pumpAndContinue) {
    // Both read before the queue grows, which may move the item.
    const std::vector<platform::DirectoryEntry> entries =
        system.ListDirectory(queue[index], platform::EntryDetail::NamesAndTypes);
    const std::string prefix = AddBackslash(queue[index]);
    std::vector<const std::string*> subfolders;
    for (const platform::DirectoryEntry& entry : entries) {
        if (!pumpAndContinue())
            return false;
        if (entry.isDirectory)
            subfolders.push_back(&entry.name);
    }
    std::sort(subfolders.begin(), subfolders.end(),
              [](const std::string* a, const std::string* b) { return CaselessLess()(*a, *b); });
    for (const std::string* name : subfolders) {
        std::string path;
        path.reserve(prefix.size() + name->size());
        path.append(prefix).append(*name);
        queue.push_back(std::move(path));
    }
    return true;
}

// Each exact text once: the set's order is total, so inserting a text already there leaves it as it is.
// Siblings arrive in order and nothing lies between them yet, so the place after the last insert is the right
// one for all but the first of each folder's subfolders, and most inserts cost two comparisons.
bool MergeFolderTree(const std::vector<std::string>& queue, FolderSet& folderSet,
                     const PumpAndContinue& pumpAndContinue) {
    auto next = folderSet.end();
    for (const std::string& folder : queue) {
        if (!pumpAndContinue())
            return false;
        next = std::next(folderSet.insert(next, folder));
    }
    return true;
}

bool CollectFolderTree(platform::Platform& system, const std::string& folder, std::vector<std::string>& queue,
                       FolderSet& folderSet, const PumpAndContinue& pumpAndContinue) {
    queue.clear();
    queue.push_back(folder);
    bool going = true;
    for (std::size_t index = 0; going && index < queue.size(); ++index)
        going = pumpAndContinue() && AddSubfolders(system, index, queue, pumpAndContinue);
    // Also after a stop: it pumps first and so stops at once itself.
    return MergeFolderTree(queue, folderSet, pumpAndContinue) && going;
}

} // namespace

void CollectFolders(const std::vector<std::string>& choices, std::vector<std::string>& folderQueue,
                    FolderSet& folderSet, const PumpAndContinue& pumpAndContinue) {
    platform::Platform& system = platform::Current();
    const std::size_t count = choices.size();
    for (std::size_t i = 0; i < count && i < choices.size(); ++i) {
        if (!pumpAndContinue() || !CollectFolderTree(system, choices[i], folderQueue, folderSet, pumpAndContinue))
            return;
    }
}

} // namespace vw

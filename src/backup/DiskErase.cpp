#include "backup/DiskErase.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_set>
#include <vector>

#include "backup/RunUi.h"
#include "platform/Platform.h"
#include "support/funlib.h"

namespace vw {

namespace {

// lbfiles and lbfiles2: insertion order, and a text counts as listed whatever its case.
class CaselessList {
public:
    void Add(const std::string& text) {
        std::string key = text;
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        if (m_keys.insert(std::move(key)).second)
            m_items.push_back(text);
    }
    const std::vector<std::string>& Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
    std::unordered_set<std::string> m_keys;
};

std::optional<std::uint64_t> DeviceOf(platform::Platform& platform, const std::string& folder) {
    const auto entry = platform.EntryOf(folder);
    if (!entry || !entry->isDirectory)
        return std::nullopt;
    return entry->stamp.device;
}

// Breadth first from `start`: every folder on the start's own file system, and every file in them. A folder
// holding another mounted file system is not entered; it stays, and so do the folders above it.
void GatherTree(platform::Platform& platform, const std::string& start, CaselessList& folders, CaselessList& files) {
    folders.Add(start);
    const auto startDevice = DeviceOf(platform, start);
    if (!startDevice)
        return;
    for (std::size_t next = 0; next < folders.Items().size(); ++next) {
        const std::string folder = AddBackslash(folders.Items()[next]);
        for (const auto& entry : platform.ListDirectory(folder, platform::EntryDetail::NamesAndTypes)) {
            if (!entry.isDirectory)
                files.Add(folder + entry.name); // a link, to a folder or not, goes as a link
            else if (DeviceOf(platform, folder + entry.name) == startDevice)
                folders.Add(folder + entry.name);
        }
    }
}

} // namespace

bool EraseFolderTree(const std::string& start, const std::string& destinationRoot, const std::string& markerPath,
                     EraseView& view, RunUi& ui) {
    platform::Platform& platform = platform::Current();
    view.SetErasing(true);
    ui.PumpEvents();
    bool erased = true;
    if (DriveTotalBytes(destinationRoot) <= -1) {
        ShowWarning("Disk error", "'Vaultwick' could not access this drive! Please\n"
                                  "make sure that the correct disk is still inserted and \n"
                                  "that it is not write protected then try again.");
        view.SetErasing(false);
        return false;
    }
    CaselessList folders;
    CaselessList files;
    GatherTree(platform, start, folders, files);
    for (const std::string& file : files.Items())
        platform.RemoveFile(file);
    const auto& found = folders.Items();
    for (auto folder = found.rbegin(); folder != found.rend(); ++folder) {
        if (platform.RemoveDirectory(*folder) || *folder == start)
            continue;
        ShowWarning("Disk error", "This disk could not be fully erased! It is \n"
                                  "highly recomended that you change this disk  \n"
                                  "before continuing and that you do not include\n"
                                  "this disk in your backup set.");
        erased = false;
    }
    if (platform.EntryOf(markerPath))
        platform.RemoveFile(markerPath);
    view.SetErasing(false);
    return erased;
}

} // namespace vw

/*
 * Fills the run's FilesToCopy from the top level of each SaveDir folder, without descending into
 * subfolders. It then serves the sizing and give-up steps, which both work only on the entries
 * still live in that list.
 */
#include "backup/DiskSet.h"

#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "support/funlib.h"

namespace vw {

void DiskSetBackup::CollectFiles() {
    for (const std::string& folder : m_run.SaveDir) {
        // A stop request ends collection, and the list keeps only what was added so far.
        if (!PumpAndContinue())
            return;
        AddFolderFiles(folder);
    }
}

// Every file is selected, hidden, system and read-only ones too; links to folders are neither followed nor
// copied, as in the run to a fixed drive.
void DiskSetBackup::AddFolderFiles(const std::string& folder) {
    for (const auto& entry : m_platform.ListDirectory(folder, platform::EntryDetail::NamesAndTypes)) {
        if (!PumpAndContinue())
            return;
        if (!entry.isDirectory && !entry.linksToDirectory)
            m_run.FilesToCopy.Append(folder, entry.name);
    }
}

std::int64_t DiskSetBackup::SmallestRemainingSize() {
    const DiskFileList& files = m_run.FilesToCopy;
    if (files.empty())
        return 0;
    // The minimum starts from the first live entry, not from an arbitrary value; each size is
    // taken at the current disk's cluster size.
    std::int64_t smallest = SizeOnDisk(files.PathAt(files.First()), m_run.CurrentClusterSize);
    for (auto position = files.Next(files.First()); !files.AtEnd(position); position = files.Next(position))
        smallest = std::min(smallest, SizeOnDisk(files.PathAt(position), m_run.CurrentClusterSize));
    return smallest;
}

void DiskSetBackup::GiveUpRemainingFiles() {
    DiskFileList& files = m_run.FilesToCopy;
    for (auto position = files.First(); !files.AtEnd(position); position = files.Next(position)) {
        const std::string path = files.PathAt(position);
        ShowRunStep("Files being skipped:", path);
        m_run.LogError(kTooBigPrefix, path);
    }
    // The list is emptied only after every live path is shown and logged, so size() and empty()
    // then report none left.
    files.clear();
}

} // namespace vw

#include "backup/FixedDriveBackup.h"

#include <exception>

#include "app/lists/BackupLists.h"
#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "support/ACL.h"
#include "support/funlib.h"

namespace vw {

namespace {

// Marks reach the archive store in batches; a killed run loses at most one batch, and those files are
// simply copied again by the next run.
constexpr int kMarksPerCommit = 1000;

std::string NamePartOf(const std::string& path) {
    const auto cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string WithoutTrailingSlash(std::string nativePath) {
    while (nativePath.size() > 1 && nativePath.back() == '/')
        nativePath.pop_back();
    return nativePath;
}

} // namespace

std::string BackupDirectoryOf(const std::string& destinationRoot, const std::string& userName, int listMode) {
    return destinationRoot + userName + " " + KindWordOf(listMode) + " backup";
}

std::string MirrorFolderOf(const std::string& backupDirectory, const std::string& sourceFolder) {
    const auto length = static_cast<std::int64_t>(sourceFolder.size());
    return AddBackslash(backupDirectory) + RightChars(sourceFolder, length - 3);
}

FixedDriveBackup::FixedDriveBackup(BackupLists& lists, RunUi& ui, RunState& run)
    : m_lists(lists), m_ui(ui), m_run(run), m_platform(platform::Current()) {}

void FixedDriveBackup::RunFixedDriveBackup() {
    if (!ProbeDestination())
        return;
    m_run.AbortRequested = false;
    m_ui.ShowProgress();
    ResetRun();
    try {
        m_lists.StoreList();
    } catch (...) {
        // A registry failure ends the run; the progress window must not be left disabling the main window.
        m_ui.CloseProgress();
        throw;
    }
    if (m_lists.Choices().empty())
        return;

    m_backupDirectory = BackupDirectoryOf(m_run.DestinationRoot, UserName, m_lists.ListMode());
    CollectFolders(m_lists.Choices(), m_run.Directories, m_run.SaveDir, [this] { return PumpAndContinue(); });
    LeaveOutOwnBackupDirectory();
    CreateMirrorFolders();
    CopyFolderSet();
    CommitArchiveMarks(true);

    m_ui.SetCompletionCount(std::to_string(m_run.ErrorCount));
    m_ui.PumpEvents();
    if (m_run.AbortRequested)
        return; // the Abort button has already closed the progress window; no summary for a stopped run
    m_ui.CloseProgress();
    m_ui.ShowCompletion();
    m_ui.FocusMainWindow();
}

void FixedDriveBackup::ResetRun() {
    m_run.Directories.clear();
    m_run.SaveDir.clear();
    m_run.FilesToCopy.clear();
    m_run.ErrorLog.clear();
    m_run.CopyFailed = false;
    m_run.ErrorCount = 0;
}

bool FixedDriveBackup::ProbeDestination() {
    const std::string probe = m_run.DestinationRoot + kProbeFolderName;
    m_platform.CreateDirectory(probe);
    const auto entry = m_platform.EntryOf(probe);
    if (!entry || !entry->isDirectory) {
        ShowWarning("Drive error", "'Vaultwick' could not write to this drive. Please make sure you\n"
                                   "have the right drive selected and that it is working correctly.");
        return false;
    }
    m_platform.RemoveDirectory(probe);
    return true;
}

// A listed folder that holds the destination (C:\ backed up to c:) would copy every earlier backup into
// the new one, and the backup would grow without end; the run's own backup directory is left out.
void FixedDriveBackup::LeaveOutOwnBackupDirectory() {
    const std::string own = WithoutTrailingSlash(m_platform.ToNativePath(m_backupDirectory));
    if (own.empty())
        return;
    for (auto it = m_run.SaveDir.begin(); it != m_run.SaveDir.end();) {
        const std::string native = WithoutTrailingSlash(m_platform.ToNativePath(*it));
        const bool inside = native == own || (native.size() > own.size() && native.compare(0, own.size(), own) == 0 &&
                                              native[own.size()] == '/');
        it = inside ? m_run.SaveDir.erase(it) : std::next(it);
    }
}

void FixedDriveBackup::CreateMirrorFolders() {
    for (const std::string& folder : m_run.SaveDir) {
        ShowRunStatus("Creating directories", "");
        if (!PumpAndContinue())
            return;
        // A failure shows later, as each file of the folder fails to copy.
        m_platform.CreateDirectoryTree(MirrorFolderOf(m_backupDirectory, folder));
    }
}

void FixedDriveBackup::CopyFolderSet() {
    for (const std::string& folder : m_run.SaveDir) {
        if (!PumpAndContinue())
            return;
        ShowRunStatus("Files being copied:", folder);
        CopyFolderFiles(folder);
    }
}

void FixedDriveBackup::CopyFolderFiles(const std::string& folder) {
    const auto entries = m_platform.ListDirectory(folder, platform::EntryDetail::WithAttributes);
    if (entries.empty())
        return;
    const std::string mirror = MirrorFolderOf(m_backupDirectory, folder);
    m_platform.RemoveCopyLeftovers(mirror);
    std::unordered_set<std::string> existing;
    for (const auto& copy : m_platform.ListDirectory(mirror, platform::EntryDetail::NamesAndTypes))
        existing.insert(copy.name);

    for (const auto& entry : entries) {
        if (!PumpAndContinue())
            return;
        // Subfolders have their own turn in the folder set; links to folders are never followed.
        if (entry.isDirectory || entry.linksToDirectory)
            continue;
        const std::string source = AddBackslash(folder) + entry.name;
        ShowRunStatus("Files being copied:", source);
        if (ShouldCopy(entry, existing))
            CopyOneFile(entry, source, AddBackslash(mirror) + entry.name, existing.contains(entry.name));
    }
}

bool FixedDriveBackup::ShouldCopy(const platform::DirectoryEntry& entry,
                                  const std::unordered_set<std::string>& existing) const {
    return m_lists.ListMode() != kMainList || entry.isArchive || !existing.contains(entry.name);
}

void FixedDriveBackup::CopyOneFile(const platform::DirectoryEntry& entry, const std::string& source,
                                   const std::string& target, bool replacesEarlierCopy) {
    // Only an earlier copy needs the detour through a partial file: a first copy cut short is removed by the
    // copy itself, or, after a crash, replaced by the next run, since its archive mark was never recorded.
    const auto mode = replacesEarlierCopy ? platform::CopyMode::ReplaceWhenComplete : platform::CopyMode::WriteInPlace;
    const auto outcome = m_platform.CopyFile(source, target, mode, [this] { return PumpAndContinue(); });
    if (outcome == platform::CopyOutcome::Aborted)
        return; // a stop is no failure: the earlier copy and the archive attribute stay as they were
    m_run.CopyFailed = outcome != platform::CopyOutcome::Copied;
    if (!m_run.CopyFailed) {
        // The state seen before the copy is what gets marked: a file changed meanwhile stays marked changed.
        if (m_lists.ListMode() == kMainList) {
            m_platform.ClearArchive(source, entry.stamp);
            CommitArchiveMarks(false);
        }
        // The copy comes out a plain file the owner may write, so a later run can replace it: that is all
        // "no attributes" means here.
        return;
    }
    m_run.LogError(FileSizeOf(source) != -1 ? kWritePrefix : kOpenPrefix, source);
    m_run.CopyFailed = false;
}

void FixedDriveBackup::CommitArchiveMarks(bool force) {
    if (force || ++m_marksSinceCommit >= kMarksPerCommit) {
        m_platform.CommitArchive();
        m_marksSinceCommit = 0;
    }
}

bool FixedDriveBackup::PumpAndContinue() {
    m_ui.PumpEvents();
    return !m_run.AbortRequested;
}

void FixedDriveBackup::ShowRunStatus(const std::string& action, const std::string& path) {
    if (m_ui.ActionLine() != action) {
        m_ui.SetActionLine(action);
        m_ui.PumpEvents();
    }
    const std::string name = NamePartOf(path);
    if (!name.empty())
        m_ui.SetFileLine(name);
}

} // namespace vw

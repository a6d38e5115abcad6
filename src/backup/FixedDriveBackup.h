#pragma once
// The backup run to a drive that is not removable, for both lists: incremental through the archive
// attribute for the Main list, every file every time for the Second list. Nothing in a backup directory is
// ever deleted.

#include <string>
#include <unordered_set>

#include "platform/Platform.h"

namespace vw {

class BackupLists;
class RunUi;
struct RunState;

inline constexpr const char* kProbeFolderName = "q3r9betz432hiw4";
inline constexpr const char* kWritePrefix = "<<COULD NOT WRITE TO DISK...>> ";
inline constexpr const char* kOpenPrefix = "<<COULD NOT OPEN FILE...>> ";

// Backup directory of a list: DestinationRoot + UserName + " " + kind word + " backup".
std::string BackupDirectoryOf(const std::string& destinationRoot, const std::string& userName, int listMode);
// The folder under the backup directory that mirrors a source folder (its drive part dropped).
std::string MirrorFolderOf(const std::string& backupDirectory, const std::string& sourceFolder);

class FixedDriveBackup {
public:
    FixedDriveBackup(BackupLists& lists, RunUi& ui, RunState& run);

    void RunFixedDriveBackup();
    bool ProbeDestination();
    void CreateMirrorFolders();
    void CopyFolderSet();
    void CopyFolderFiles(const std::string& folder);

private:
    bool PumpAndContinue();
    void ShowRunStatus(const std::string& action, const std::string& path);
    void ResetRun();
    void LeaveOutOwnBackupDirectory();
    bool ShouldCopy(const platform::DirectoryEntry& entry, const std::unordered_set<std::string>& existing) const;
    void CopyOneFile(const platform::DirectoryEntry& entry, const std::string& source, const std::string& target,
                     bool replacesEarlierCopy);
    void CommitArchiveMarks(bool force);

    BackupLists& m_lists;
    RunUi& m_ui;
    RunState& m_run;
    platform::Platform& m_platform;
    std::string m_backupDirectory;
    int m_marksSinceCommit = 0;
};

} // namespace vw

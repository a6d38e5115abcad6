#include "backup/DiskSet.h"

#include "backup/FixedDriveBackup.h"
#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "support/funlib.h"

namespace vw {

// Creates the whole backup directory tree and the numbered set marker on the disk in the drive. A disk that
// cannot take the directories ends the run when it is the first; a later one is refused and the user is
// asked for another, which is prepared in turn.
void DiskSetBackup::PrepareDisk() {
    for (;;) {
        m_run.CurrentClusterSize = ClusterSizeOf(m_run.DestinationRoot);
        ShowRunStep("Creating directories.", kPleaseWait);
        m_run.DirectoriesReady = true;
        const std::string backupDirectory = BackupDirectory();
        for (const std::string& folder : m_run.SaveDir) {
            if (!PumpAndContinue())
                break;
            const std::string mirror = MirrorFolderOf(backupDirectory, folder);
            m_platform.CreateDirectoryTree(mirror);
            const auto created = m_platform.EntryOf(mirror);
            if (!created || !created->isDirectory)
                m_run.DirectoriesReady = false;
        }
        if (m_run.AbortRequested)
            return;
        if (m_run.DirectoriesReady) {
            WriteSetMarker();
            m_run.FirstDisk = false;
            return;
        }
        if (m_run.FirstDisk) {
            ShowDiskStatus("no directory");
            m_ui.CloseProgress();
            m_run.AbortRequested = true;
            return;
        }
        ShowPrompt(PromptKind::DirectoryError, kStoppedText);
    }
}

void DiskSetBackup::ShowDiskStatus(const std::string& status) {
    if (status == "no directory")
        ShowWarning("Directory error!", "'Vaultwick' was unable to create the directory on \n"
                                        "this drive. This disk may not have enough free space. \n"
                                        "Please insert a new disk and start backup again.");
}

} // namespace vw

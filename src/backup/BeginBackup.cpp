/*
 * Starts a backup run from the active list and its drive letter. Both public overloads share one
 * helper; only one of them passes the disk prompts. The destination's type picks between a
 * fixed-drive backup, a warning for the Main list, or a disk-set run.
 */
#include "backup/BeginBackup.h"

#include "app/lists/BackupLists.h"
#include "backup/DiskSet.h"
#include "backup/FixedDriveBackup.h"
#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "support/funlib.h"

namespace vw {

namespace {

void StartBackup(BackupLists& lists, RunUi& ui, PromptUi* prompts) {
    RunState& run = Run();
    // For drive 'd' this gives "d:\".
    run.DestinationRoot = std::string(1, lists.Drive()) + ":\\";
    ui.PumpEvents();
    // An empty list returns after one pump, so the closing pump is skipped.
    if (lists.Choices().empty())
        return;
    if (!IsRemovableDrive(run.DestinationRoot)) {
        FixedDriveBackup(lists, ui, run).RunFixedDriveBackup();
    } else if (lists.ListMode() == kMainList) {
        ShowWarning("Invlid drive selection.", "The current drive selected is a removable drive. The <Main> backup\n"
                                               "is not designed to be used with this type of drive. To backup on\n"
                                               "the selected drive, use the <Second> backup.");
    } else if (prompts != nullptr) {
        DiskSetBackup(lists, ui, *prompts, run).RunDiskSet();
    }
    ui.PumpEvents();
}

} // namespace

void BeginBackup(BackupLists& lists, RunUi& ui, PromptUi& prompts) {
    StartBackup(lists, ui, &prompts);
}

void BeginBackup(BackupLists& lists, RunUi& ui) {
    StartBackup(lists, ui, nullptr);
}

} // namespace vw

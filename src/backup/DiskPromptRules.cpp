/*
 * Decides whether each disk prompt and the disk options dialog may close, and with which result,
 * by testing the disk in the drive. When DiskChanged finds a change, it also records the new
 * serial and cluster size, so every later test treats that disk as the current one. The disk
 * options dialog is set up from the set marker. Its choices keep the disk, erase all or part of
 * it, or ask for a new one, and the result it closes with steers the loop in OfferDiskOptions.
 */
#include "backup/DiskSet.h"

#include "app/lists/BackupLists.h"
#include "backup/DiskErase.h"
#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "support/ACL.h"
#include "support/funlib.h"

namespace vw {

namespace {

void WarnNoDisk() {
    ShowWarning("Disk error", "You must have a disk inserted to continue!");
}

} // namespace

bool DiskSetBackup::PromptMayClose(PromptKind kind, ModalResult& result) {
    // Abort closes even with no disk in the drive, because the disk test below runs only for the
    // other results.
    if (result == ModalResult::Abort)
        return true;
    if (!DiskPresent()) {
        WarnNoDisk();
        return false;
    }
    return kind == PromptKind::WriteError ? MayCloseWriteError(result) : MayCloseForNewDisk(kind);
}

// Change needs another disk; Retry and Remove keep the disk, and a disk changed all the same is offered.
bool DiskSetBackup::MayCloseWriteError(ModalResult result) {
    if (result == ModalResult::Ok) {
        // Because DiskChanged records the new disk when it returns true, OfferDiskOptions then
        // judges that new disk.
        if (!DiskChanged()) {
            ShowWarning("Disk error", "The disk was not changed! Please make your selection again.");
            return false;
        }
        OfferDiskOptions();
        return true;
    }
    if (DiskChanged()) {
        ShowWarning("Disk changed", "The disk was changed even though <Change> was\n"
                                    "not selected! If this disk is blank, 'Vaultwick' will\n"
                                    "continue your backup set on this disk. If it is not,\n"
                                    "your options will be given.");
        OfferDiskOptions();
    }
    return true;
}

// The disk full, directory error and file size dialogs close only on a disk other than the one in use.
bool DiskSetBackup::MayCloseForNewDisk(PromptKind kind) {
    if (!DiskChanged()) {
        ShowWarning("Disk error", "You must change the disk to continue!");
        return false;
    }
    // The file size dialog's caller checks the new disk's marker and size before it offers the disk itself.
    if (kind != PromptKind::FileSize)
        OfferDiskOptions();
    return true;
}

DiskOptionsSetUp DiskSetBackup::SetUpDiskOptions() {
    DiskOptionsSetUp setUp;
    if (ReadSetMarker()) {
        setUp.currentSet = true;
        // A disk already in this set can only be swapped: UseNew is preselected and blanking the
        // backup is turned off. The number in the notice, such as "disk #3", comes from the
        // marker.
        setUp.selected = DiskOption::UseNew;
        setUp.notice = "NOTICE: This disk is already disk #" + std::to_string(m_run.MarkerDiskNumber) +
                       " in your current backup set! You may only use a disk once in each set! You must insert a "
                       "new disk now to continue!";
        setUp.blankBackupEnabled = false;
        return setUp;
    }
    setUp.selected = DiskOption::UseCurrent;
    setUp.blankBackupEnabled = CanCreateFileIn(BackupDirectory());
    return setUp;
}

bool DiskSetBackup::DiskOptionsMayClose(DiskOption selected, ModalResult& result, EraseView& view) {
    if (result == ModalResult::Abort) {
        // Declining keeps the dialog open; agreeing stops the whole run and closes with Abort.
        if (!AskQuestion("Stop backup?", "This action fully stops the backup process!\n"
                                         "Are you sure you want to stop this backup?"))
            return false;
        ShowWarning("Backup stopped!", kStoppedText);
        m_ui.CloseProgress();
        m_run.AbortRequested = true;
        return true;
    }
    // Retry tells OfferDiskOptions the disk is kept, so it returns unless the disk was swapped.
    // UseNew alone replaces it with Ok, which makes OfferDiskOptions demand a changed disk.
    result = ModalResult::Retry;
    if (!DiskPresent()) {
        WarnNoDisk();
        return false;
    }
    switch (selected) {
    case DiskOption::UseCurrent:
        return true;
    case DiskOption::BlankAll:
        // A failed erase returns false, so the dialog stays open on the disk that could not be
        // cleared.
        return EraseAfterQuestion(m_run.DestinationRoot, "Erase disk?",
                                  "Once this process starts, you can not abort untill all\n"
                                  "files are erased! Are you sure you want to erase all\n"
                                  "files and folders on this disk!",
                                  view);
    case DiskOption::BlankBackup:
        return EraseAfterQuestion(BackupDirectory(), "Erase backup?",
                                  "Once this process starts, you can not abort untill\n"
                                  "all files are erased! Are you sure you want to erase\n"
                                  "the backup files on this disk?",
                                  view);
    case DiskOption::UseNew:
        result = ModalResult::Ok;
        return true;
    }
    // A value outside the four choices refuses the close.
    return false;
}

// A disk swapped while the dialog was open is not erased: the choice was made for the other disk.
bool DiskSetBackup::EraseAfterQuestion(const std::string& start, const std::string& title, const std::string& question,
                                       EraseView& view) {
    // Closing with Retry here lets OfferDiskOptions notice the swap, warn and test the new disk.
    if (VolumeSerialText(m_run.DestinationRoot) != m_run.CurrentDiskSerial)
        return true;
    if (!AskQuestion(title, question))
        return false;
    return EraseFolderTree(start, m_run.DestinationRoot, MarkerPath(), view, m_ui);
}

} // namespace vw

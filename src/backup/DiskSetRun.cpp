/*
 * Runs a backup onto a set of removable disks through the shared RunState. RunDiskSet stamps the
 * run, resets the disk-set fields, stores the lists and checks the disk, then calls folder
 * collection, disk preparation, file collection and the copy pass in order. Each later step is
 * skipped once AbortRequested is set, either by the progress window's Abort button during
 * PumpEvents or by a confirmed Abort in ShowPrompt. The drive is synced before the run ends and
 * before every prompt. Destination paths are always built for the Second list.
 */
#include "backup/DiskSet.h"

#include "app/lists/BackupLists.h"
#include "backup/DiskRunStamp.h"
#include "backup/FixedDriveBackup.h"
#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "support/ACL.h"
#include "support/funlib.h"

namespace vw {

const char* const kStoppedText = "The backup process was stopped before all backup files could\n"
                                 "be copied. Some files will not be copied!  You will need to run \n"
                                 "'Vaultwick' again to assure that your backup set is complete.";
const char* const kStoppedTextDiskFull = "The backup process was stopped before all backup files could\n"
                                         "be copied. Some files will not be copied! You will need to run\n"
                                         "'Vaultwick' again to assure that your backup set is complete.";

namespace {

// Keeps the text after the last backslash or colon: "C:\Data\a.txt" and "C:a.txt" both give
// "a.txt", and a path with neither comes back whole.
std::string NamePartOf(const std::string& path) {
    const auto cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

DiskSetBackup::DiskSetBackup(BackupLists& lists, RunUi& ui, PromptUi& prompts, RunState& run)
    : m_lists(lists), m_ui(ui), m_prompts(prompts), m_run(run), m_platform(platform::Current()) {}

void DiskSetBackup::RunDiskSet() {
    // The stamp is set before ResetRun, which leaves RunStamp alone, so every later step of this
    // run sees the same stamp.
    m_run.RunStamp = RunStampNow();
    ResetRun();
    m_lists.StoreList();
    DiskChanged();
    // The progress window is not shown yet at this point, so this early return has nothing to
    // close.
    if (!DiskPresent()) {
        ShowWarning("Disk error", "'Vaultwick' could not write to this drive! Please\n"
                                  "make sure that you have a disk inserted and that it\n"
                                  "is not write protected then start your backup again.");
        return;
    }
    OfferDiskOptions();
    if (!m_run.AbortRequested) {
        m_ui.ShowProgress();
        ShowRunStep("Selecting files to be copied.", kPleaseWait);
        // PumpAndContinue is the callback, so an Abort pressed while folders are gathered stops
        // the collection.
        CollectFolders(m_lists.Choices(), m_run.Directories, m_run.SaveDir, [this] { return PumpAndContinue(); });
    }
    if (!m_run.AbortRequested)
        PrepareDisk();
    if (!m_run.AbortRequested)
        CollectFiles();
    if (!m_run.AbortRequested)
        CopyPass();
    // The user takes the last disk out as soon as the run says it is done.
    SyncDisk();
    if (!m_run.AbortRequested) {
        m_ui.SetCompletionCount(std::to_string(m_run.ErrorCount));
        m_ui.PumpEvents();
        m_ui.CloseProgress();
        m_ui.ShowCompletion();
        m_ui.FocusMainWindow();
    }
    // On the aborted path the completion branch is skipped and this is the close that runs.
    m_ui.CloseProgress();
}

// Puts FirstDisk back to true and NextDiskNumber back to 1, so numbering starts again from the
// first disk. DestinationRoot and RunStamp are left as they are.
void DiskSetBackup::ResetRun() {
    m_run.CurrentDiskSerial.clear();
    m_run.OnlyOversizeLeft = false;
    m_run.FirstDisk = true;
    m_run.DirectoriesReady = true;
    m_run.NextDiskNumber = 1;
    m_run.AbortRequested = false;
    m_run.Directories.clear();
    m_run.SaveDir.clear();
    m_run.FilesToCopy.clear();
    m_run.ErrorLog.clear();
    m_run.CopyFailed = false;
    m_run.ErrorCount = 0;
}

void DiskSetBackup::ShowRunStep(const std::string& action, const std::string& path) {
    // Events are pumped only when the action text changes, so a run of files under one action pays
    // for one pump.
    if (m_ui.ActionLine() != action) {
        m_ui.SetActionLine(action);
        m_ui.PumpEvents();
    }
    m_ui.SetFileLine(NamePartOf(path));
}

// Shows a disk prompt; an Abort there stops the run only once the user confirms it.
ModalResult DiskSetBackup::ShowPrompt(PromptKind kind, const std::string& stoppedText, const std::string& fileName) {
    // The animation is paused and the drive is synced before the modal prompt, so the user may
    // swap disks while it is open.
    m_ui.SetAnimation(false);
    SyncDisk();
    ModalResult result = ModalResult::None;
    // If the user declines to stop, the same prompt is shown again. A confirmed stop returns Abort
    // with AbortRequested set, and any other answer is returned unchanged.
    for (;;) {
        result = m_prompts.ShowPrompt(kind, fileName, *this);
        if (result != ModalResult::Abort)
            break;
        if (AskQuestion("Stop backup?", "Are you sure you want to stop this backup?")) {
            ShowWarning("Backup stopped!", stoppedText);
            m_ui.CloseProgress();
            m_run.AbortRequested = true;
            break;
        }
    }
    m_ui.SetAnimation(true);
    return result;
}

// Returns false once AbortRequested is set, including by an Abort pressed during this pump.
bool DiskSetBackup::PumpAndContinue() {
    m_ui.PumpEvents();
    return !m_run.AbortRequested;
}

// Everything written so far must be on the medium before the user may pull the disk.
void DiskSetBackup::SyncDisk() {
    // The drive is named by the root's first character, for example the letter of "A:\". An empty
    // root skips the sync.
    if (!m_run.DestinationRoot.empty())
        m_platform.SyncDrive(m_run.DestinationRoot.front());
}

std::string DiskSetBackup::BackupDirectory() const {
    // Always passes kSecondList, whichever list the lists object has active.
    return BackupDirectoryOf(m_run.DestinationRoot, UserName, kSecondList);
}

std::string DiskSetBackup::DestinationOf(const std::string& source) const {
    // Maps a source folder to its mirror folder under this run's backup directory.
    return MirrorFolderOf(BackupDirectory(), source);
}

} // namespace vw

#pragma once
// The disk-set run: a Second backup to a removable drive, spread over a chain of disks. It fills the disk in
// the drive, asks for the next one when it is full, creates the whole backup directory tree and a numbered
// set marker on every disk, recognises a disk it has already used, offers to erase a disk that is not blank,
// and settles write errors and files too big for the disks with the user.
//
// The run also supplies the close-query rules of its prompt dialogs: the dialogs call back into its disk
// tests while the run waits inside them.

#include <cstdint>
#include <string>

#include "backup/DiskFileList.h"
#include "backup/DiskPrompts.h"
#include "platform/Platform.h"

namespace vw {

class BackupLists;
class RunUi;
struct RunState;

inline constexpr const char* kPleaseWait = "This may take a few minuets. Please wait.";
inline constexpr const char* kCouldNotWriteFilePrefix = "<<COULD NOT WRITE FILE TO DISK...>> ";
inline constexpr const char* kTooBigPrefix = "<<FILE TO BIG FOR DRIVE...>> ";
// A file that does not fit now is expected to fit an empty disk only when it is this much smaller than it.
inline constexpr std::int64_t kDiskReserve = 300000;

// The two texts of the "Backup stopped!" warning; they differ only in spacing.
extern const char* const kStoppedText;         // directory error, write error and disk options dialogs
extern const char* const kStoppedTextDiskFull; // disk full dialog

class DiskSetBackup final : public DiskPromptRules {
public:
    DiskSetBackup(BackupLists& lists, RunUi& ui, PromptUi& prompts, RunState& run);

    void RunDiskSet();

    // Progress lines and prompts shared by every phase.
    void ShowRunStep(const std::string& action, const std::string& path);
    ModalResult ShowPrompt(PromptKind kind, const std::string& stoppedText, const std::string& fileName = {});

    // Disk identity and the set marker.
    bool DiskPresent();
    bool DiskChanged();
    void OfferDiskOptions();
    void WriteSetMarker();
    bool ReadSetMarker();

    // File selection and sizing.
    void CollectFiles();
    void AddFolderFiles(const std::string& folder);
    std::int64_t SmallestRemainingSize();
    void GiveUpRemainingFiles();

    // Disk preparation.
    void PrepareDisk();
    void ShowDiskStatus(const std::string& status);

    // Copying: passes over the remaining files until none is left, the rest is given up or the run stops;
    // every further disk is asked for and prepared inside.
    void CopyPass();
    bool AskWriteError(const std::string& name, bool& changeDisk);

    // The close-query rules of the prompt dialogs and the disk options dialog.
    bool PromptMayClose(PromptKind kind, ModalResult& result) override;
    DiskOptionsSetUp SetUpDiskOptions() override;
    bool DiskOptionsMayClose(DiskOption selected, ModalResult& result, EraseView& view) override;

private:
    enum class Fit { GiveUp, Copy, WaitForNextDisk, WaitTooBig };

    void ResetRun();
    bool PumpAndContinue();
    void SyncDisk();
    void RunOnePass();
    Fit FitOf(const std::string& source, const std::string& destination);
    // Copies the file at `position` and settles a failure with the user; returns where the pass goes on.
    DiskFileList::Position CopyOneFile(DiskFileList::Position position, const std::string& source,
                                       const std::string& destination);
    // True when a big enough disk was prepared and copying goes on.
    bool HandleOversizeFiles();
    bool MayCloseWriteError(ModalResult result);
    bool MayCloseForNewDisk(PromptKind kind);
    bool EraseAfterQuestion(const std::string& start, const std::string& title, const std::string& question,
                            EraseView& view);
    std::string BackupDirectory() const;
    std::string DestinationOf(const std::string& source) const;
    std::string MarkerPath() const;

    BackupLists& m_lists;
    RunUi& m_ui;
    PromptUi& m_prompts;
    RunState& m_run;
    platform::Platform& m_platform;
};

} // namespace vw

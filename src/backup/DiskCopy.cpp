#include "backup/DiskSet.h"

#include "backup/FixedDriveBackup.h"
#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "backup/SetMarker.h"
#include "support/funlib.h"

namespace vw {

namespace {

std::string FileNameOf(const std::string& path) {
    const auto cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

void DiskSetBackup::CopyPass() {
    for (;;) {
        RunOnePass();
        if (m_run.AbortRequested || m_run.FilesToCopy.empty())
            return;
        if (m_run.OnlyOversizeLeft) {
            if (!HandleOversizeFiles())
                return;
            continue;
        }
        ShowPrompt(PromptKind::DiskFull, kStoppedTextDiskFull);
        if (m_run.AbortRequested)
            return;
        PrepareDisk();
    }
}

// One pass copies every remaining file that fits the disk in the drive, so that smaller files further down
// fill the room a large one left; a file is never split over two disks.
void DiskSetBackup::RunOnePass() {
    m_run.OnlyOversizeLeft = true;
    DiskFileList& files = m_run.FilesToCopy;
    auto position = files.First();
    while (!files.AtEnd(position)) {
        if (!PumpAndContinue())
            return;
        const std::string source = files.PathAt(position);
        const std::string destination = DestinationOf(source);
        switch (FitOf(source, destination)) {
        case Fit::GiveUp:
            ShowRunStep("Files being skipped:", source);
            m_run.LogError(kOpenPrefix, source);
            position = files.Remove(position);
            break;
        case Fit::WaitForNextDisk:
            m_run.OnlyOversizeLeft = false;
            [[fallthrough]];
        case Fit::WaitTooBig:
            ShowRunStep("Files waiting:", source);
            position = files.Next(position);
            break;
        case Fit::Copy:
            ShowRunStep("Files being copied:", source);
            position = CopyOneFile(position, source, destination);
            break;
        }
    }
}

// Sizes are read afresh for every file: the user may have changed the disk in any dialog. The free and total
// bytes come from one reading, and the existing copy is measured only when the rule needs it, since a pass
// over a full disk tests every file that is left. A file whose on-disk size equals the room exactly is
// copied: that size already counts a cluster more than a file that fills whole clusters takes.
DiskSetBackup::Fit DiskSetBackup::FitOf(const std::string& source, const std::string& destination) {
    const std::int64_t need = SizeOnDisk(source, m_run.CurrentClusterSize);
    if (need == -1)
        return Fit::GiveUp;
    const DriveBytes space = DriveSpaceOf(m_run.DestinationRoot);
    if (need <= space.freeToCaller)
        return Fit::Copy;
    const std::int64_t existing = std::max<std::int64_t>(SizeOnDisk(destination, m_run.CurrentClusterSize), 0);
    if (need <= space.freeToCaller + existing)
        return Fit::Copy;
    return need < space.total - kDiskReserve ? Fit::WaitForNextDisk : Fit::WaitTooBig;
}

DiskFileList::Position DiskSetBackup::CopyOneFile(DiskFileList::Position position, const std::string& source,
                                                  const std::string& destination) {
    DiskFileList& files = m_run.FilesToCopy;
    const auto outcome = m_platform.CopyFile(source, destination, platform::CopyMode::WriteInPlace,
                                             [this] { return PumpAndContinue(); });
    if (outcome == platform::CopyOutcome::Aborted)
        return position; // stopped mid-file: the file stays in the list, and the pass ends at its next test
    m_run.CopyFailed = outcome != platform::CopyOutcome::Copied;
    if (!m_run.CopyFailed) {
        m_platform.ClearAttributes(destination);
        return files.Remove(position);
    }
    bool changeDisk = false;
    if (AskWriteError(FileNameOf(source), changeDisk)) {
        m_run.OnlyOversizeLeft = false;
        if (!changeDisk)
            return files.Next(position);
        PrepareDisk();
        return files.First();
    }
    m_run.LogError(kCouldNotWriteFilePrefix, source);
    m_run.CopyFailed = false;
    return files.Remove(position);
}

bool DiskSetBackup::AskWriteError(const std::string& name, bool& changeDisk) {
    changeDisk = false;
    const ModalResult result = ShowPrompt(PromptKind::WriteError, kStoppedText, name);
    if (result == ModalResult::Abort)
        m_run.CopyFailed = false;
    if (result == ModalResult::Ok) {
        changeDisk = true;
        return true;
    }
    return result == ModalResult::Retry;
}

// Only files too big for an empty disk of this size are left: ask for a bigger disk, or give them up.
bool DiskSetBackup::HandleOversizeFiles() {
    for (;;) {
        const std::int64_t smallest = SmallestRemainingSize();
        m_ui.SetAnimation(false);
        SyncDisk();
        const ModalResult result = m_prompts.ShowPrompt(PromptKind::FileSize, {}, *this);
        if (result == ModalResult::Abort) {
            m_ui.CloseProgress();
            GiveUpRemainingFiles();
            return false;
        }
        if (result != ModalResult::Ok)
            return false;
        if (ReadSetMarker()) {
            ShowWarning("Disk used", "NOTICE: This disk is already disk #" + std::to_string(m_run.MarkerDiskNumber) +
                                         " in your current\nbackup set! You may only use a disk once in each set!"
                                         "\nYou must insert a new disk now to continue!");
            continue;
        }
        if (smallest >= DriveTotalBytes(m_run.DestinationRoot) - kDiskReserve) {
            ShowWarning("Disk size error!", "The disk inserted is not large enough for the remaining files!\n\n"
                                            "DO NOT INCLUDE THIS DISK IN YOUR BACKUP SET!");
            continue;
        }
        OfferDiskOptions();
        m_ui.SetAnimation(true);
        if (!m_run.AbortRequested)
            PrepareDisk();
        return !m_run.AbortRequested;
    }
}

} // namespace vw

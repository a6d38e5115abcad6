#include "backup/DiskSet.h"

#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "backup/SetMarker.h"
#include "support/ACL.h"
#include "support/funlib.h"

namespace vw {

bool DiskSetBackup::DiskPresent() {
    return DriveTotalBytes(m_run.DestinationRoot) > -1;
}

// A change counts only when two reads in a row differ from the remembered serial, so that one bad read of
// a disk that stayed in the drive does not make it a new disk.
bool DiskSetBackup::DiskChanged() {
    const std::string& root = m_run.DestinationRoot;
    if (!m_run.CurrentDiskSerial.empty()) {
        if (VolumeSerialText(root) == m_run.CurrentDiskSerial)
            return false;
        if (VolumeSerialText(root) == m_run.CurrentDiskSerial)
            return false;
    }
    m_run.CurrentDiskSerial = VolumeSerialText(root);
    m_run.CurrentClusterSize = ClusterSizeOf(root);
    return true;
}

// A disk that is not blank is offered for use as it is, for erasing, or for changing, until the user settles
// on a disk or stops the run.
void DiskSetBackup::OfferDiskOptions() {
    for (;;) {
        const std::int64_t total = DriveTotalBytes(m_run.DestinationRoot);
        const std::int64_t free = DriveFreeBytes(m_run.DestinationRoot);
        if (total <= free)
            return;
        m_ui.SetAnimation(false);
        SyncDisk();
        const ModalResult result = m_prompts.ShowDiskOptions(*this);
        if (result == ModalResult::Ok) {
            if (!DiskChanged())
                ShowWarning("Disk error", "The disk was not changed! Please make your selection again.");
            continue;
        }
        if (result != ModalResult::Retry || !DiskChanged())
            return;
        ShowWarning("Disk changed", "The disk was changed even though <New disk> was\n"
                                    "not selected! If this disk is blank, 'Vaultwick' will\n"
                                    "continue your backup set on this disk. If it is not,\n"
                                    "your options will be given.");
    }
}

std::string DiskSetBackup::MarkerPath() const {
    return SetMarkerPathOf(m_run.DestinationRoot, UserName);
}

void DiskSetBackup::WriteSetMarker() {
    m_run.Time = {m_run.RunStamp, std::to_string(m_run.NextDiskNumber)};
    m_platform.WriteWholeFile(MarkerPath(), FormatSetMarker(m_run.RunStamp, m_run.NextDiskNumber));
    ++m_run.NextDiskNumber;
}

// A marker that cannot be read, is cut short by the read limit, or holds anything but the two lines of this
// set makes the disk a foreign one.
bool DiskSetBackup::ReadSetMarker() {
    m_run.MarkerDiskNumber = -1;
    m_run.Time.clear();
    const auto text = m_platform.ReadWholeFile(MarkerPath(), kSetMarkerReadLimit);
    if (!text || text->size() >= kSetMarkerReadLimit)
        return false;
    m_run.Time = SplitMarkerLines(*text);
    const auto number = DiskNumberOfMarker(m_run.Time, m_run.RunStamp);
    if (!number)
        return false;
    m_run.MarkerDiskNumber = *number;
    return true;
}

} // namespace vw

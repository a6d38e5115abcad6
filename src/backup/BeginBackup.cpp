#include "backup/BeginBackup.h"

#include "app/lists/BackupLists.h"
#include "backup/FixedDriveBackup.h"
#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "support/funlib.h"

namespace vw {

void BeginBackup(BackupLists& lists, RunUi& ui)
{
    RunState& run = Run();
    run.DestinationRoot = std::string(1, lists.Drive()) + ":\\";
    ui.PumpEvents();
    if (lists.Choices().empty())
        return;
    if (!IsRemovableDrive(run.DestinationRoot)) {
        FixedDriveBackup(lists, ui, run).RunFixedDriveBackup();
    } else if (lists.ListMode() == kMainList) {
        ShowWarning("Invlid drive selection.",
                    "The current drive selected is a removable drive. The <Main> backup\n"
                    "is not designed to be used with this type of drive. To backup on\n"
                    "the selected drive, use the <Second> backup.");
    }
    ui.PumpEvents();
}

} // namespace vw

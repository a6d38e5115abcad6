#pragma once
// The Backup button's run: a backup to a drive that is not removable, a refusal for the Main list on a
// removable drive, or a disk-set run.

namespace vw {

class BackupLists;
class RunUi;
class PromptUi;

void BeginBackup(BackupLists& lists, RunUi& ui, PromptUi& prompts);
// Without the disk prompts, a Second list to a removable drive starts no run.
void BeginBackup(BackupLists& lists, RunUi& ui);

} // namespace vw
